#pragma once
#include <QString>
#include <QVector>

#include <algorithm>

// How the benchmarks sum up repeated runs.
namespace TCBenchFigures {

// The middle value: one slow run caused by other work on the machine does not move it.
inline double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

inline QString ms(double value)
{
    return QString::number(value, 'f', 1) + QStringLiteral(" ms");
}

} // namespace TCBenchFigures
