#pragma once

// The keys of a project's file besides its sections' and the tools' options: the reader and
// the writer spell them alike.
struct TCProjectKeys {
    static constexpr const char *Version = "tcProject";
    static constexpr const char *Files = "files";
    static constexpr const char *Folders = "folders";
    static constexpr const char *Exclude = "exclude";
    static constexpr const char *Output = "output";
    static constexpr const char *Merge = "mergeInto";
    static constexpr const char *Compiler = "compiler";
    static constexpr const char *Options = "options";
    static constexpr const char *Site = "site";
    static constexpr const char *Precompress = "precompress";
    static constexpr const char *Gzip = "gzip";
    static constexpr const char *Brotli = "brotli";
    static constexpr const char *Check = "checkOutput";
};
