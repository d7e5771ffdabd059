/*
 * Converts the model's 8-bit texts to and from QString through one of two code pages, chosen
 * either by language name or by code-page name. codePage_ always points at one of the two static
 * names, so the pointer CodePage returns stays valid for the program's life.
 */
#include "text/TextCodec.h"

#include "text/TextCatalogue.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace kestrin {

namespace {
constexpr char kWestern[] = "windows-1252";
constexpr char kCentral[] = "windows-1250";
}  // namespace

bool IsCzechLanguage(std::string_view languageName)
{
    // 0xC8 is "Č" in windows-1250; toupper leaves it as it is.
    const std::string upper = UpperCase(languageName);
    return upper.find("CZECH") != std::string::npos || upper.find("\xC8"
                                                                  "ESK") != std::string::npos;
}

TextCodec::TextCodec() : codePage_(kWestern) {}

void TextCodec::SelectForLanguage(std::string_view languageName)
{
    codePage_ = IsCzechLanguage(languageName) ? kCentral : kWestern;
}

bool TextCodec::SelectCodePage(std::string_view name)
{
    // The name is compared by content, and codePage_ then points at the static array, not at
    // `name`, which need not outlive the call.
    for (const char* page : {kWestern, kCentral})
        if (name == page) {
            codePage_ = page;
            return true;
        }
    return false;
}

QString TextCodec::ToQt(std::string_view bytes) const
{
    QStringDecoder decoder(codePage_);
    // Without a Qt converter for the code page, the bytes are read as Latin-1, so every byte still
    // becomes one character.
    if (!decoder.isValid())
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string TextCodec::FromQt(const QString& text) const
{
    QStringEncoder encoder(codePage_, QStringConverter::Flag::Default);
    if (!encoder.isValid()) {
        const QByteArray latin = text.toLatin1();
        return std::string(latin.constData(), static_cast<std::size_t>(latin.size()));
    }
    const QByteArray bytes = encoder.encode(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace kestrin
