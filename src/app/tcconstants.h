#pragma once

// The maker's addresses, in one place. The domain is a neutral placeholder.
namespace TCSite {
inline constexpr char Domain[] = "tccompiler.example.org";
inline constexpr char Home[] = "https://tccompiler.example.org/";
inline constexpr char Contact[] = "https://tccompiler.example.org/contact";
inline constexpr char Marketplace[] = "https://tccompiler.example.org/tc-compiler";
inline constexpr char Author[] = "Halvane";
inline constexpr char FacebookShare[] = "http://www.facebook.com/sharer/sharer.php?u=";
inline constexpr char GoogleShare[] = "https://plus.google.com/share?url=";
}
