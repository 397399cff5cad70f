// The program's own messages (not the layouts' texts) in the user's
// language: gettext catalogs (.mo files) read by a small reader of our own,
// so that the language is the one the layout is chosen by (LC_ALL,
// LC_MESSAGES, LANG through the language index) whatever locales the system
// has generated. English, the source language, needs no catalog.
#pragma once

#include <map>
#include <vector>
#include <string>

// `msgid` in the user's language, or `msgid` itself when the catalog has no
// translation for it (or there is no catalog). The result lives until the
// process ends. Thread-safe; the catalog is read at the first call.
const char* Tr(const char* msgid);

// Tr for a printf format: the translation only when it has the same
// conversions as `msgid` (the same kinds, in the same order, or numbered
// "%1$s" forms of them), else `msgid`, so that no catalog can make a format
// read arguments that are not there.
const char* TrFormat(const char* msgid);

// TrFormat(msgid) with its conversions filled in; msgid itself should the
// formatting fail. GCC checks the arguments against the English format.
std::string TrPrintf(const char* msgid, ...) __attribute__((format(printf, 1, 2)));

// The conversions of a printf format as their letters, each preceded by its
// argument number when it gives one ("%s %d" gives "s d"; "%2$d %1$s" gives
// "2d 1s"); "%%" is none. For comparing formats.
std::vector<std::string> FormatConversions(const char* format);

// The catalog's language folder for a language index ("de", "zh_CN", ...),
// or "" for English and the languages the program has no catalog for.
std::string MessageCatalogLanguage(int languageIndex);

// Folders searched for <lang>/LC_MESSAGES/lanscout.mo, in this order:
// $LANSCOUT_LOCALEDIR when set, the installed share/locale beside the
// running executable (../share/locale), the build tree's locale folder
// beside it, and the folder of the configured install prefix.
std::vector<std::string> MessageCatalogFolders();

// Reads the catalog of the current environment again (for tests and for a
// program that changes its locale variables; not to be called while another
// thread translates).
void ReloadMessages();

// A .mo file's translations by message id. Contexts and the header entry are
// left out; of a plural entry the singular id and the first form are kept.
// False, with `out` empty, for anything that is not a well-formed catalog.
bool ParseMessageCatalog(const std::string& bytes, std::map<std::string, std::string>& out);
