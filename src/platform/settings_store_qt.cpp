// The QSettings store.

#include "settings_store_qt.h"

#include <QVariant>

#include <cstdint>

namespace {
QString Key(const std::string& name) { return QString::fromStdString(name); }
}

QSettingsStore::QSettingsStore() : settings_(QStringLiteral("QuenmarkInc"), QStringLiteral("CorvaneVorla")) {}

QSettingsStore::QSettingsStore(const QString& iniFile) : settings_(iniFile, QSettings::IniFormat) {}

int QSettingsStore::ReadIntSetting(const std::string& name)
{
    const QVariant value = settings_.value(Key(name));
    if (!value.isValid())
        throw SettingsStoreError("value " + name + " does not exist");
    bool ok = false;
    int result = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Stored 32-bit values (colours above 0x7FFFFFFF) come back as their bit pattern.
        result = static_cast<int>(value.toLongLong(&ok));
        break;
    case QMetaType::QString:
        // Text formats (the INI file) give back every value as text.
        result = value.toString().trimmed().toInt(&ok);
        if (!ok) {
            const qlonglong wide = value.toString().trimmed().toLongLong(&ok);
            ok = ok && wide >= INT32_MIN && wide <= UINT32_MAX;
            result = static_cast<int>(wide);
        }
        break;
    default:
        break;
    }
    if (!ok)
        throw SettingsStoreError("value " + name + " is not an integer");
    return result;
}

std::string QSettingsStore::ReadStringSetting(const std::string& name)
{
    const QVariant value = settings_.value(Key(name));
    if (!value.isValid())
        return {};
    if (value.typeId() != QMetaType::QString && !value.canConvert<QString>())
        throw SettingsStoreError("value " + name + " is not a text");
    return value.toString().toStdString();
}

void QSettingsStore::Set(const std::string& name, const QVariant& value)
{
    // Text formats (the INI file) hand every value back as text.
    const QVariant stored = settings_.value(Key(name));
    const bool same = stored.isValid() && (stored.typeId() == value.typeId() ? stored == value
                                                                            : stored.toString() == value.toString());
    if (same)
        return;
    settings_.setValue(Key(name), value);
    unsynced_ = true;
}

void QSettingsStore::WriteIntSetting(const std::string& name, int value) { Set(name, value); }

void QSettingsStore::WriteStringSetting(const std::string& name, const std::string& value)
{
    Set(name, QString::fromStdString(value));
}

void QSettingsStore::Sync()
{
    if (!unsynced_)
        return;
    settings_.sync();
    if (settings_.status() != QSettings::NoError)
        throw SettingsStoreError("cannot write the settings");
    unsynced_ = false;
}
