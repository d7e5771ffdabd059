/*
 * A separate window that shows the user guide in a text browser, with Back and Contents buttons
 * wired to the browser's own history.
 */
#include "shell/ui/GuideWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace kestrin {

// Qt::Window makes it a top-level window even though it has a parent.
GuideWindow::GuideWindow(const QString& firstPage, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("GuideWindow"));
    setWindowTitle(QStringLiteral("Kestrin user guide"));
    setAccessibleName(windowTitle());
    browser_ = new QTextBrowser(this);
    browser_->setAccessibleName(QStringLiteral("User guide page"));
    // Links to anything other than local pages open in the desktop's default handler, not in the
    // browser.
    browser_->setOpenExternalLinks(true);
    back_ = new QPushButton(QStringLiteral("&Back"), this);
    back_->setAccessibleName(QStringLiteral("Back"));
    // Starts disabled because there is no history yet. backwardAvailable then keeps it in step.
    back_->setEnabled(false);
    contents_ = new QPushButton(QStringLiteral("&Contents"), this);
    contents_->setAccessibleName(QStringLiteral("Contents"));
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    // home returns to the first page set as the source.
    connect(contents_, &QPushButton::clicked, browser_, &QTextBrowser::home);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);

    auto* row = new QHBoxLayout;
    row->addWidget(back_);
    row->addWidget(contents_);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(browser_);
    resize(760, 640);
    // A .md source is read as Markdown; relative links and pictures resolve
    // against the page's own folder.
    browser_->setSource(QUrl::fromLocalFile(firstPage), QTextDocument::MarkdownResource);
}

}  // namespace kestrin
