// A link module built for another version of the programs: its entry
// refuses every program that asks.
namespace kestrin {
class LinkSystem;
}

extern "C" __attribute__((visibility("default"))) kestrin::LinkSystem* KestrinLinkSystem(const char*)
{
    return nullptr;
}
