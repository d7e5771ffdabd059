/*
 * Builds the About dialog: the face picture beside the version line, an OK button that accepts it,
 * and a User guide button only when a callback is given.
 */
#include "shell/ui/AboutBox.h"

#include "shell/ui/FaceArtwork.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrin {

AboutBox::AboutBox(QWidget* parent, std::function<void()> openGuide) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    auto* picture = new QLabel(this);
    const FaceArtwork art(devicePixelRatioF());
    // The picture is scaled to 96 logical pixels high. Multiplying by the artwork's ratio gives
    // device pixels, e.g. 192 at ratio 2, so it stays sharp on dense screens.
    picture->setPixmap(art.Picture(500).scaledToHeight(qRound(96 * art.DevicePixelRatio()), Qt::SmoothTransformation));
    auto* text = new QLabel(QString::fromLatin1(kText), this);
    text->setObjectName(QStringLiteral("aboutText"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // Kept so that okButton() can hand the OK button to callers.
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    if (openGuide) {
        guide_ = buttons->addButton(QStringLiteral("&User guide"), QDialogButtonBox::HelpRole);
        guide_->setAccessibleName(QStringLiteral("User guide"));
        // The lambda holds its own copy of openGuide. The dialog is accepted first, so it is
        // closed before the guide opens.
        connect(guide_, &QPushButton::clicked, this, [this, openGuide] {
            accept();
            openGuide();
        });
    }

    auto* row = new QHBoxLayout;
    row->addWidget(picture);
    row->addSpacing(12);
    row->addWidget(text);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

}  // namespace kestrin
