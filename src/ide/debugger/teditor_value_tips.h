#pragma once
// TEditorValueTips: while the module is stopped, the value of the local or static under the mouse pointer as the editor's tool tip.

#include <QObject>

class TDataViewForm;

class TEditorValueTips : public QObject {
    Q_OBJECT
public:
    // Watches the tool-tip requests of every source editor of the application.
    TEditorValueTips(TDataViewForm& view, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDataViewForm& view_;
};
