#pragma once

// The maker's addresses, in one place. The domain is a neutral placeholder.
namespace TCSite {
inline constexpr char Domain[] = "tccompiler.example.org";
inline constexpr char Home[] = "https://tccompiler.example.org/";
inline constexpr char Contact[] = "https://tccompiler.example.org/contact";
inline constexpr char Marketplace[] = "https://tccompiler.example.org/tc-compiler";
inline constexpr char Author[] = "Halvane";
// Share pages; the address to share is appended.
inline constexpr char XShare[] = "https://twitter.com/intent/tweet?url=";
inline constexpr char FacebookShare[] = "https://www.facebook.com/sharer/sharer.php?u=";
inline constexpr char LinkedInShare[] = "https://www.linkedin.com/sharing/share-offsite/?url=";
inline constexpr char RedditShare[] = "https://www.reddit.com/submit?url=";
inline constexpr char EmailShare[] = "mailto:?subject=TC%20Compiler&body=";
}
