#include "services/thelp_window.h"

#include <QDir>
#include <QFile>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "app/eerror.h"

THelpWindow::THelpWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Corvane Vorla IDE Help"));
    setModal(false);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    // Pages of the help link to each other; links to the web leave for the
    // desktop, which may have a browser even when it opens no local files.
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(720, 560);
}

void THelpWindow::ShowPage(const QString& file)
{
    QFile page(file);
    if (!page.open(QIODevice::ReadOnly))
        throw EError(ecIDE, 3, "reading the help page `" + QDir::toNativeSeparators(file).toStdString() + "'",
                     page.errorString().toStdString());
    page.close();
    browser_->setSource(QUrl::fromLocalFile(file));
    show();
    raise();
    activateWindow();
}
