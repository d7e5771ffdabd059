#pragma once

#include "base/FileIo.h"
#include "project/ProjectFile.h"
#include "session/AppState.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <string>

namespace kestrin::test {

inline std::string Local(const QString& path)
{
    return path.toLocal8Bit().toStdString();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A language file: its name on line 1, then "id=text" lines.
inline void WriteLanguage(const QDir& folder, const QString& file, const QByteArray& name,
                          const QList<QPair<int, QByteArray>>& texts)
{
    QByteArray bytes = name + "\r\n";
    for (const auto& [id, text] : texts)
        bytes += QByteArray::number(id) + "=" + text + "\r\n";
    WriteBytes(folder.filePath(file), bytes);
}

// A new project with menu 1 holding `items`, all leading back to the main
// menu, the application starting from menu 1.
inline void WriteMenuProject(const QString& path, std::initializer_list<const char*> items)
{
    AppState state;
    state.textDefaults.Build(state.catalogue);
    state.ResetProject();
    MenuRecord& menu = state.project.menus[0];
    int i = 0;
    for (const char* item : items) {
        SetText(menu.itemName[i], item);
        menu.itemTarget[i++] = kTargetMain;
    }
    state.project.system.startFrom = 1;
    WriteProjectFile(Local(path), state.project);
}

}  // namespace kestrin::test
