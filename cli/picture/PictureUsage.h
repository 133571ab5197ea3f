#pragma once
// The picture commands' words, shared by zivi-cli (which hands them on) and zivi-cli-pictures
// (which runs them).

namespace picture_usage {
constexpr const char* Png = "png FILE [--move N] --out F.png";
constexpr const char* Gif = "gif FILE --out F.gif [--from N] [--to M]";
// The program that draws: it lies beside zivi-cli.
constexpr const char* Program = "zivi-cli-pictures";
} // namespace picture_usage
