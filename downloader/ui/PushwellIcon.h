#pragma once

#include <QIcon>

namespace kestrin {

// The downloader's window icon: an arrow going down into the terminal's
// display, drawn at the usual icon sizes.
QIcon PushwellIcon();

}  // namespace kestrin
