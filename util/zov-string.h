// Small string functions.
#pragma once

#include <ctime>

#include "util/kit.h"

// Either may be null.
bool zov_str_equal(const char *a, const char *b);

std::string zov_str_replace(const char *str, const char *pattern, const char *replacement);

// Without the blanks and line breaks at the start, at the end, or at both.
constexpr std::string_view kWhitespace = " \t\n\v\f\r";
std::string_view zov_str_trim_start(std::string_view text);
std::string_view zov_str_trim_end(std::string_view text);
std::string zov_str_trim(std::string_view text);

// With a replacement character for each byte that is not UTF-8.
std::string zov_str_make_valid(const std::string &text);

// A UTF-8 name made fit for a button or a menu item: on one line, in its own order (its hidden characters
// written out as zov_str_write_out_hidden does), and without its middle if it is very long.
std::string zov_str_shorten_name(const char *name);

// The one form in which a person reads a text that may hold a name: every character that would turn the
// text around or draw nothing is written out, as "\u202E", so that no name is drawn in another order than it
// is stored and the reader sees what it holds. Those are the bidirectional controls (marks, embeddings,
// overrides, isolates), the line and paragraph separators, and the format characters that draw nothing, such
// as U+200B; but a joiner stays between the letters of a script that it joins, or between two pictures, and
// the tags of a flag stay after it, since there they change what is drawn. The labels, the name cells and
// the entries of the program show their texts through this (zov_gtk_set_up_widgets).
std::string zov_str_write_out_hidden(std::string_view text);

// Whether zov_str_write_out_hidden would change the text.
bool zov_str_holds_hidden(std::string_view text);

// The text as an entry draws it while it keeps the text itself for editing: each character that
// zov_str_write_out_hidden writes out is drawn as a sign of the same length in bytes ("\u00a6", "\ufffd" or
// "\U0001f6ab"), which takes no part in the order of the text. Gives an invalid text unchanged.
std::string zov_str_mark_hidden(std::string_view text);

// The form of a text that labels, titles, menus and views show: written out (zov_str_write_out_hidden), and
// past kLongestShownText characters cut and ending in "…": a name may have no limit (a launcher's has none),
// and the time the toolkit takes to lay out one unbroken word grows faster than its length. In a menu or a
// dialog, where a text makes its window as wide as it is drawn, zov_str_fit_screen cuts it further, to what
// the screen has room for.
constexpr long kLongestShownText = 1000;
std::string zov_str_cap_shown(std::string_view text);

// Whether zov_str_cap_shown gives the text back unchanged; quick enough for every name of a large folder.
bool zov_str_is_shown_as_is(std::string_view text);

// Whether a code point draws nothing where it stands, so that a reader cannot see it: the format characters,
// variation selectors, Hangul fillers and the rest that Unicode calls default ignorable.
bool zov_unichar_is_default_ignorable(gunichar c);

// Whether a code point opens an embedding, override or isolate, which can turn the text after it around so
// that the reader sees its parts in another order than they are stored in. The direction marks and the
// joiners are no such code point, and the names of right-to-left and Indic scripts are full of them; yet a
// mark is a right-to-left character, which reorders the runs of other scripts around it as letters do.
bool zov_unichar_reorders_text(gunichar c);

// The text in the order in which a one-line label draws it, from left to right: the runs of right-to-left
// characters turned around as the toolkit's reading of their directions does, the paragraph's direction
// taken from its first strong character.
std::string zov_str_in_drawn_order(const char *text);

// A label without its mnemonic: "_File" gives "File", "a__b" gives "a_b".
std::string zov_str_elide_underscores(const char *text);

// "start-offset-mode" gives "StartOffsetMode".
std::string zov_str_camel_case(std::string_view dashed);

// Copies of the first `num` strings.
Strings zov_strndupv(const char *const *strv, int num);

// Drops every string that is equal to an earlier one.
void zov_strings_remove_duplicates(Strings &strings);

// strftime() in UTF-8, with the flags "%-d" (no padding) and "%_d" (padded with a space).
std::optional<std::string> zov_strdup_strftime(const char *format, const struct tm *tm);

const char *zov_intern_static_string(const char *string);
const char *zov_intern_string(const char *string);
