#pragma once
#include "core/tcproject.h"

#include <QCoreApplication>

class TCCommandRun;
class TCSiteBuild;

// Builds a site project without a window: the whole site into its output, a line or an entry
// per file as the build goes, and a summary with the sizes of the precompressed copies.
class TCCommandSite {
    Q_DECLARE_TR_FUNCTIONS(TCCommandSite)

public:
    TCCommandSite(TCCommandRun *run, const TCProject &project);
    // Returns the exit status.
    int build();

private:
    void summary(const TCSiteBuild &build, qint64 elapsedMs);

    TCCommandRun *m_run;
    const TCProject m_project;
    int m_copied = 0;
    int m_removed = 0;
};
