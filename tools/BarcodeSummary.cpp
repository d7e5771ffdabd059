/*
 * Writes a text summary of a project's barcode reader settings as the Barcode page and its
 * symbology dialogs would show them. BarcodeSummary reads the page state through BarcodePageWork
 * for the first lines, then calls DialogLine for each symbology dialog, and ends with the code IDs
 * from CodeIdWork. DialogLine walks a dialog's controls in order and reads each checked state
 * through SymbologyWork. List entries come from the text catalogue and are decoded with the codec;
 * dialog labels come from the specs.
 */
#include "tools/BarcodeSummary.h"

#include "editors/BarcodePageWork.h"
#include "editors/CodeIdWork.h"
#include "editors/SymbologyDialogs.h"
#include "project/CharacterCodeNames.h"
#include "text/TextCatalogue.h"
#include "text/TextCodec.h"

#include <QStringList>

namespace kestrin::tool {

namespace {

QString Plain(const char* label)
{
    return QString::fromStdString(PlainLabel(label));
}

QString ListText(int id, TextCatalogue& catalogue, const TextCodec& codec)
{
    return codec.ToQt(catalogue.LoadText(id, TextKind::ListEntry));
}

// A list position as the page's list shows it, or the bare value.
QString Entry(int value, const std::vector<ListItem>& items, TextCatalogue& catalogue, const TextCodec& codec)
{
    if (value >= 0 && value < static_cast<int>(items.size()))
        return ListText(items[static_cast<std::size_t>(value)].textId, catalogue, codec);
    return QStringLiteral("value %1").arg(value);
}

// One line per parameter dialog, its options as the dialog shows them.
QString DialogLine(const SymbologyDialogSpec& dialogSpec, const Project& project)
{
    const SymbologyWork shown(dialogSpec, project.barcode);
    QStringList parts;
    QString group;
    QString chosen;  // the checked radio, or the stored value that no radio stands for
    bool found = false;
    // A group with no radio leaves `chosen` empty and adds nothing. A radio outside any group adds
    // its bare choice.
    const auto closeGroup = [&] {
        if (!chosen.isEmpty())
            parts << (group.isEmpty() ? chosen : group + QStringLiteral(": ") + chosen);
        group.clear();
        chosen.clear();
        found = false;
    };
    for (const SymbologyControl& c : dialogSpec.controls) {
        switch (c.kind) {
        case SymbologyControl::Kind::Group:
            closeGroup();
            group = Plain(c.text);
            break;
        case SymbologyControl::Kind::Check:
            closeGroup();
            parts << Plain(c.text) + (shown.Checked(c.id) ? QStringLiteral(" on") : QStringLiteral(" off"));
            break;
        // Until a checked radio is met, each unchecked one writes the raw field of its byte and
        // mask, so a stored value that no radio stands for still shows. Once one is found, later
        // radios of the group leave `chosen` as it is.
        case SymbologyControl::Kind::Radio:
            if (shown.Checked(c.id)) {
                chosen = Plain(c.text);
                found = true;
            } else if (!found) {
                chosen = QStringLiteral("value %1").arg(FieldOf(project.barcode[c.byte], c.mask));
            }
            break;
        }
    }
    closeGroup();
    if (dialogSpec.lengths) {
        // The length group's radio only names the mode; the numbers follow it.
        parts.removeLast();
        // Example: mode byte 0x8A with a next byte of 4 gives "max length 10, min length 4". Mode
        // 0x0A with 4 gives "fixed lengths 10 and 4".
        const Byte mode = project.barcode[dialogSpec.lengths->byte];
        const int upper = mode & 0x7F;
        const int lower = project.barcode[dialogSpec.lengths->byte + 1];
        parts << (mode & 0x80 ? QStringLiteral("max length %1, min length %2").arg(upper).arg(lower)
                              : QStringLiteral("fixed lengths %1 and %2").arg(upper).arg(lower));
    }
    // The caption is read as Latin-1 and loses " Parameters", so "X Parameters" is listed as "X".
    QString name = QString::fromLatin1(dialogSpec.caption);
    name.remove(QStringLiteral(" Parameters"));
    return QStringLiteral("  %1: %2\n").arg(name, parts.join(QStringLiteral(", ")));
}

}  // namespace

QString BarcodeSummary(const Project& project, TextCatalogue& catalogue, const TextCodec& codec)
{
    BarcodePageWork page;
    page.Load(project);
    const Byte* b = project.barcode;
    // The two-string arg fills %1 and %2 at once. The next calls fill %3 with the raw byte and %4
    // with the negative-barcode note or nothing.
    QString out =
        QStringLiteral("barcode reader: scan mode %1, read redundancy %2, time-out %3 s%4\n")
            .arg(Entry(page.ScanMode(), ScanModeItems(), catalogue, codec),
                 Entry(page.Redundancy(), RedundancyItems(), catalogue, codec))
            .arg(b[kTimeoutByte])
            .arg(page.BoxChecked(BarcodePageWork::kNegativeBox) ? QStringLiteral(", negative barcodes") : QString());
    QStringList reads;
    QStringList ignores;
    // Boxes below kNegativeBox are the symbology boxes; each one lands in exactly one of the two
    // lists.
    for (int k = 0; k < BarcodePageWork::kNegativeBox; ++k)
        (page.BoxChecked(k) ? reads : ignores) << Plain(BarcodePageWork::BoxName(k));
    out += QStringLiteral("  reads: %1\n")
               .arg(reads.isEmpty() ? QStringLiteral("nothing") : reads.join(QStringLiteral(", ")));
    out += QStringLiteral("  does not read: %1\n")
               .arg(ignores.isEmpty() ? QStringLiteral("nothing") : ignores.join(QStringLiteral(", ")));
    const int ean128 = FieldOf(b[kEan128Byte], kEan128Mask);
    // Only states other than enabled and disabled get a line. States below kEan128Disabled are
    // described as read and stored as enabled; the others as not read and stored as disabled.
    if (ean128 != kEan128Enabled && ean128 != kEan128Disabled)
        out += QStringLiteral("  EAN128 state %1 (the Barcode page shows it %2 and stores it as %3 at OK)\n")
                   .arg(ean128)
                   .arg(ean128 < kEan128Disabled ? QStringLiteral("read") : QStringLiteral("not read"))
                   .arg(ean128 < kEan128Disabled ? kEan128Enabled : kEan128Disabled);
    for (const SymbologyDialogSpec& dialogSpec : SymbologyDialogs())
        out += DialogLine(dialogSpec, project);

    CodeIdWork ids;
    ids.Load(project.system);
    QStringList codes;
    for (int k = 0; k < kCodeIdCount; ++k) {
        // Code IDs that are blank after trimming are left out; when all are, the line says none is
        // set.
        const QString text = codec.ToQt(ids.Text(k)).trimmed();
        if (!text.isEmpty())
            codes << QStringLiteral("%1 %2").arg(QLatin1String(kCodeIdSymbologies[static_cast<std::size_t>(k)]), text);
    }
    out += QStringLiteral("code IDs: %1%2\n")
               .arg(ids.on ? QStringLiteral("on") : QStringLiteral("off"),
                    codes.isEmpty() ? QStringLiteral(", none set")
                                    : QStringLiteral("; ") + codes.join(QStringLiteral(", ")));
    return out;
}

}  // namespace kestrin::tool
