// The QSettings store.

#include "settings_store_qt.h"

#include <QDir>
#include <QVariant>

#include <cstdint>

namespace {
QString Key(const std::string& name) { return QString::fromStdString(name); }
}

QSettingsStore::QSettingsStore() { Reopen(); }

QSettingsStore::QSettingsStore(const QString& iniFile) : iniFile_(iniFile) { Reopen(); }

QSettingsStore::~QSettingsStore() = default;

void QSettingsStore::Reopen()
{
    // Made before the old one goes, so the values it holds in memory stay;
    // the pending ones are given again all the same.
    auto fresh = iniFile_.isEmpty()
                     ? std::make_unique<QSettings>(QStringLiteral("QuenmarkInc"), QStringLiteral("CorvaneVorla"))
                     : std::make_unique<QSettings>(iniFile_, QSettings::IniFormat);
    for (const auto& [key, value] : pending_)
        fresh->setValue(key, value);
    settings_ = std::move(fresh);
}

int QSettingsStore::ReadIntSetting(const std::string& name)
{
    const QVariant value = settings_->value(Key(name));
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
    const QVariant value = settings_->value(Key(name));
    if (!value.isValid())
        return {};
    if (value.typeId() != QMetaType::QString && !value.canConvert<QString>())
        throw SettingsStoreError("value " + name + " is not a text");
    return value.toString().toStdString();
}

void QSettingsStore::Set(const std::string& name, const QVariant& value)
{
    // Text formats (the INI file) hand every value back as text.
    const QVariant stored = settings_->value(Key(name));
    const bool same = stored.isValid() && (stored.typeId() == value.typeId() ? stored == value
                                                                            : stored.toString() == value.toString());
    if (same)
        return;
    settings_->setValue(Key(name), value);
    pending_[Key(name)] = value;
}

void QSettingsStore::WriteIntSetting(const std::string& name, int value) { Set(name, value); }

void QSettingsStore::WriteStringSetting(const std::string& name, const std::string& value)
{
    Set(name, QString::fromStdString(value));
}

void QSettingsStore::Sync()
{
    if (pending_.empty())
        return;
    settings_->sync();
    // The error may be an old one (a write that failed before, a file that
    // could not be read when it was opened): a fresh QSettings, which reads
    // the file again and writes what is pending, says how things stand now.
    if (settings_->status() != QSettings::NoError) {
        Reopen();
        settings_->sync();
    }
    switch (settings_->status()) {
    case QSettings::NoError:
        pending_.clear();
        return;
    case QSettings::FormatError:
        throw SettingsStoreError("`" + QDir::toNativeSeparators(settings_->fileName()).toStdString() +
                                 "' does not hold settings that can be read");
    default:
        throw SettingsStoreError("`" + QDir::toNativeSeparators(settings_->fileName()).toStdString() +
                                 "' cannot be written (no rights, no room on the disk, or its folder cannot be made)");
    }
}
