#pragma once
// The name the desktop knows the program by: its desktop entry, its icon in the theme and
// its AppStream metainfo carry it (the installation reads it from here), and the program
// sets it as its desktop file name so that the session matches its windows to the entry.
inline constexpr char kIdAplicacao[] = "br.com.veltrana.Velsaro";
