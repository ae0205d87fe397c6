// What both front ends share about symbolic names: the prefix of every full name below
// the internet node, the part of a composed name that is shown, and the letters that
// make an agent text a host name.
#pragma once
#include <cstddef>

// The path of the internet node; put in front of names typed without it, and left out
// of every printed name below that node.
inline constexpr char NAME_PREFIX[] = "_iso_org_dod_internet";
inline constexpr std::size_t NAME_PREFIX_LEN = sizeof(NAME_PREFIX) - 1;

// The part of a composed name (len characters) that is shown: what follows the internet
// prefix when the name lies below that node (the prefix is the whole name or is followed
// by '_'), else the whole name. The letters of the prefix match in either case.
const char* shown_name(const char* name, std::size_t len);

// True for A-Z and a-z only, whatever the locale.
bool is_letter(char c);
