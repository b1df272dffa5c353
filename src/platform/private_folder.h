#pragma once
// PrivateFolder: a folder only this user owns and can enter.

#include <QString>

// Makes the folder (mode 0700) when it is missing and returns its path when
// it is a real folder (no symbolic link) owned by this user that no other
// user can enter; empty otherwise (someone else took the name first). Where
// the system has no such rights (Windows) the path is returned as it is.
QString PrivateFolder(const QString& path);
