#pragma once
// Shared pieces of the main-window tests: a prompter the test answers and a settings store in memory.

#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <deque>
#include <functional>

#include "app/memory_settings_store.h"
#include "app/options.h"
#include "app/options_store.h"
#include "app/settings_store.h"
#include "tide_prompter.h"

// Answers every question from queues the test fills, and records what was asked.
class TestPrompter : public TIdePrompter {
public:
    std::deque<QStringList> openAnswers;
    std::deque<QString> saveAnswers;  // empty text: cancel
    std::deque<QMessageBox::StandardButton> questionAnswers;
    std::function<void(QDialog&)> onDialog;

    QStringList questions;
    QStringList messages;
    int saveDialogs = 0;
    QString lastSaveProposal;
    QString lastSaveFolder;

    QStringList OpenFileNames(QWidget*, const QString&, const QString&, const QString&) override
    {
        if (openAnswers.empty())
            return {};
        QStringList answer = openAnswers.front();
        openAnswers.pop_front();
        return answer;
    }
    QString SaveFileName(QWidget*, const QString& folder, const QString& proposedName, const QString&,
                         const QString&) override
    {
        ++saveDialogs;
        lastSaveProposal = proposedName;
        lastSaveFolder = folder;
        if (saveAnswers.empty())
            return {};
        QString answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    QMessageBox::StandardButton Question(QWidget*, const QString& caption, const QString& text,
                                         QMessageBox::StandardButtons) override
    {
        questions << caption + ": " + text;
        if (questionAnswers.empty())
            return QMessageBox::Cancel;
        auto answer = questionAnswers.front();
        questionAnswers.pop_front();
        return answer;
    }
    void Message(QWidget*, const QString& caption, const QString& text, QMessageBox::Icon) override
    {
        messages << caption + ": " + text;
    }
    int ExecDialog(QDialog& dialog) override
    {
        if (onDialog)
            onDialog(dialog);
        return QDialog::Accepted;
    }
};

// A settings store in memory, loaded so that saves reach it; the record and
// the recent files start from their defaults.
struct TestSettings {
    MemorySettingsStore store;
    TestSettings()
    {
        SetSettingsStore(&store);
        OptionsEnvironment env;
        env.appDir = "/nonexistent/corvane";
        SetOptionsEnvironment(env);
        LoadOptions(store, env, nullptr);
    }
    ~TestSettings()
    {
        SetSettingsStore(nullptr);
        FreeOptions();
    }
};
