#pragma once

#include "project/ProjectDefaults.h"
#include "text/TerminalTextDefaults.h"
#include "text/TextCatalogue.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <string>
#include <vector>

namespace kestrin::bench {

// A new project in the program's own language, as New makes it.
inline Project NewProject()
{
    TextCatalogue catalogue;
    TerminalTextDefaults defaults;
    defaults.Build(catalogue);
    Project project{};
    ResetProject(project, defaults);
    return project;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// What else the machine was doing: /proc/loadavg.
inline std::string LoadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return "unknown";
    return f.readLine().trimmed().toStdString();
}

// A comma-separated list of positive numbers ("1,4,8"); others are left out.
inline std::vector<int> PositiveNumbers(const QString& list)
{
    std::vector<int> numbers;
    for (const QString& s : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (s.toInt() > 0)
            numbers.push_back(s.toInt());
    return numbers;
}

// "--runs N" and "--tool PATH", which every benchmark takes: true when
// args[i] is one of them, with `i` moved to its value.
inline bool TakeRunsOrTool(const QStringList& args, int& i, int& runs, QString& tool)
{
    if (i + 1 >= args.size())
        return false;
    if (args.at(i) == QLatin1String("--runs"))
        runs = std::max(1, args.at(++i).toInt());
    else if (args.at(i) == QLatin1String("--tool"))
        tool = args.at(++i);
    else
        return false;
    return true;
}

}  // namespace kestrin::bench
