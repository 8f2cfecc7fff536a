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
// The updater asks here for the signed update manifest.
inline constexpr char UpdateCheck[] = "https://tccompiler.example.org/app/TCCompiler/";
// Public half of the Ed25519 key the maker signs manifests with (32 raw bytes);
// the private half stays with the maker.
inline constexpr unsigned char UpdatePublicKey[32] = {
    0x6e, 0xb3, 0x84, 0xc3, 0x6c, 0x28, 0x85, 0x6e, 0xde, 0x4a, 0x27, 0x0f,
    0xe6, 0xb9, 0x17, 0xd7, 0x1e, 0x1b, 0x9f, 0xf9, 0xb3, 0xc7, 0xcc, 0x80,
    0xbb, 0x59, 0x09, 0x2e, 0x1e, 0x2e, 0x0f, 0xc7};
}
