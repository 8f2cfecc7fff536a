#pragma once

// The numbers the project's menu entries post, beside the application actions of the
// events: a TCAppEvent carries one of the actions, a TCFileEvent of kind OpenRecent the
// project's path.
namespace TCProjectAction {
enum : unsigned int { New = 11, Open = 12, Save = 13, SaveAs = 14, AddSiteFolder = 15, RunChanged = 16,
                      StartWatching = 17, StopWatching = 18, BuildSite = 19 };
// A TCFileEvent kind.
enum : unsigned int { OpenRecent = 2 };
}
