#pragma once
// TSplashForm: the About window with the program's picture and version; a click closes it.

#include <QDialog>

class QLabel;

class TSplashForm : public QDialog {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);

    // "Version: " + the version text + " for Vorla version $5x".
    static QString VersionLine();

    QLabel* Picture = nullptr;
    QLabel* VersionShadow = nullptr;  // dark grey, one pixel right of and below VersionLabel
    QLabel* VersionLabel = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// "About...": the About window, modal, centred on the main window and above other windows.
void AboutExecute(QWidget* mainWindow);
