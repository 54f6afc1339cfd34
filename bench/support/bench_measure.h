#pragma once
// Small pieces every benchmark program measures with.

#include <QString>

#include <functional>
#include <vector>

class QTemporaryDir;

// The middle value of a run of timings, the figure a loaded machine disturbs least.
double Median(std::vector<double> values);

// Runs measure on a fresh copy of templatePath inside dir, so every run starts from the same file.
double OnCopy(const QTemporaryDir &dir, const QString &templatePath,
              const std::function<double(const QString &)> &measure);
