// The characters that show nothing, or show as blank space: a word holding one
// looks like another word or like none, and a token holding one looks right
// while it is not.
#pragma once

namespace morvi {

// Whether c is one of them (core/invisible_table.inc, made by
// scripts/make-invisible.py from the Unicode data): the default-ignorable code
// points (variation selectors, fillers, tags, joiners), controls, format
// characters, noncharacters, and characters drawn empty such as U+2800 BRAILLE
// PATTERN BLANK. White-space controls (tab, line breaks) are among them; other
// white space is not.
bool isInvisibleCharacter(char32_t c);

}  // namespace morvi
