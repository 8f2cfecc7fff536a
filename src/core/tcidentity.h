#pragma once
#include <QString>

// The names the program runs under, window or not: settings, caches and the user's data
// folders are found by them.
namespace TCIdentity {
void apply();
QString version();
}
