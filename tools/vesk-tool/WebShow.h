#pragma once
// The browser player's folder: the player's files (index.html, vesk-page.js,
// vesk.js, vesk.wasm, libraries.txt) and the show packed for it, which any static web
// server serves.
#include <filesystem>
#include <string>

// The player's files, as scripts/build-web.sh leaves them in its player folder.
extern const char* const kWebPlayerFiles[];
extern const int kWebPlayerFileCount;

// Writes the files under `escena` into `folder` as the page downloads them:
// show.data, the files one after another, and show.json, which says where
// each lies (its path below escena/'s parent), the data's size and its
// CRC-32, so the page can tell a damaged download. False with the reason
// in `problem`.
bool WriteWebShow(const std::filesystem::path& escena, const std::filesystem::path& folder, std::string& problem);

// `folder` (made if missing) with the player's files copied from `player`
// and the show of `show` (the folder holding escena/).
bool WriteWebFolder(const std::filesystem::path& player, const std::filesystem::path& show,
                    const std::filesystem::path& folder, std::string& problem);
