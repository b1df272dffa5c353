/*
 * Paints the About picture in code, lays the notice and version labels over it, and shows the
 * window until it is clicked. The labels are child widgets that cover the form, so it filters
 * their mouse presses as well as handling its own. Both ways end in accept(), which lets the
 * exec() call in AboutExecute return.
 */
#include "services/tsplash_form.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include "platform/version_text.h"

namespace {

// The picture: a module board with its chip, drawn so the window needs no image file.
QPixmap BoardPicture(int w, int h)
{
    QPixmap pm(w, h);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(24, 52, 96));
    sky.setColorAt(1, QColor(8, 20, 40));
    p.fillRect(pm.rect(), sky);
    // Centred across the width: for w = 299 the left edge is 149 - 70 = 79.
    const QRect board(w / 2 - 70, 18, 140, 80);
    p.setBrush(QColor(22, 110, 60));
    p.setPen(QPen(QColor(200, 180, 90), 2));
    p.drawRoundedRect(board, 6, 6);
    p.setBrush(QColor(30, 30, 30));
    p.setPen(Qt::NoPen);
    const QRect chip(board.center().x() - 22, board.center().y() - 22, 44, 44);
    p.drawRect(chip);
    p.setPen(QPen(QColor(210, 210, 210), 2));
    for (int i = 0; i < 6; ++i) {
        // Six pins, 7 pixels apart: on the 44 pixel chip they stand 5, 12, 19, 26, 33 and 40 from
        // its left edge.
        const int o = chip.left() + 5 + i * 7;
        p.drawLine(o, chip.top() - 6, o, chip.top());
        p.drawLine(o, chip.bottom(), o, chip.bottom() + 6);
    }
    p.setPen(QColor(230, 230, 230));
    QFont f = p.font();
    f.setBold(true);
    f.setPointSize(14);
    p.setFont(f);
    // QRect::bottom() is top + height - 1, here 97, so the caption takes rows 103 to 128 and ends
    // above the notice at 134.
    p.drawText(QRect(0, board.bottom() + 6, w, 26), Qt::AlignCenter, "Corvane Vorla");
    return pm;
}

}  // namespace

QString TSplashForm::VersionLine()
{
    return "Version: " + QString::fromStdString(GetVersionText()) + " for Vorla version $5x";
}

TSplashForm::TSplashForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("SplashForm");
    setWindowTitle("About the Corvane IDE");
    setFixedSize(299, 179);

    Picture = new QLabel(this);
    // The picture fills the window; the labels at its foot stand on it.
    Picture->setGeometry(0, 0, 299, 179);
    Picture->setPixmap(BoardPicture(299, 179));
    Picture->installEventFilter(this);

    // The maker's notice at the foot: two overlapping labels, as the version below.
    auto* noticeShadow = new QLabel("(c) Quenmark Inc. All rights reserved.", this);
    noticeShadow->setGeometry(9, 135, 290, 16);
    noticeShadow->setStyleSheet("color: #404040;");
    // Later siblings are drawn above earlier ones, so the text must be made after its shadow to
    // stand on top of it.
    auto* notice = new QLabel(noticeShadow->text(), this);
    notice->setGeometry(8, 134, 290, 16);
    notice->setForegroundRole(QPalette::Base);

    const QString version = VersionLine();
    VersionShadow = new QLabel(version, this);
    VersionShadow->setObjectName("VersionShadow");
    VersionShadow->setGeometry(9, 156, 290, 16);
    VersionShadow->setStyleSheet("color: #404040;");
    VersionLabel = new QLabel(version, this);
    VersionLabel->setObjectName("VersionLabel");
    VersionLabel->setGeometry(8, 155, 290, 16);
    // Text in the window colour over its dark grey shadow.
    VersionLabel->setForegroundRole(QPalette::Base);
    for (QLabel* l : {noticeShadow, notice, VersionShadow, VersionLabel})
        l->installEventFilter(this);
}

void TSplashForm::mousePressEvent(QMouseEvent* event)
{
    QDialog::mousePressEvent(event);
    accept();
}

bool TSplashForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutExecute(QWidget* mainWindow)
{
    TSplashForm about(mainWindow);
    // The constructor fixes the size, so width and height are already 299 and 179 here, before the
    // window is shown.
    if (mainWindow)
        about.move(mainWindow->frameGeometry().center() - QPoint(about.width() / 2, about.height() / 2));
    about.exec();
}
