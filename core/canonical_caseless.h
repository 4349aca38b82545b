// When two words are the same word to a reader: equal once letter case and the
// composition of accented letters are ignored. "Bara" and "bara", "ǅ" and "ǆ",
// "café" with a composed é and with e and a combining acute accent, "Straße" and
// "STRASSE" all have the same key.
//
// The key is the canonical caseless form of Unicode: the canonical decomposition
// (NFD) of the full case folding of the canonical decomposition of the text, over
// every plane. Two texts are canonically equivalent (equal after NFC) exactly
// when their decompositions are equal, so comparing keys needs no composition.
// Full folding is the one with no language in it: the dotted and dotless i of
// Turkish fold as in English, and ß folds to ss, since a word typed in capitals
// writes ß as SS.
#pragma once

#include <string>
#include <string_view>

namespace morvi {

// The key of a UTF-16 text. A lone surrogate is kept as the code point of its
// unit. Never fails; the key of the empty text is empty.
std::u32string canonicalCaselessKey(std::u16string_view text);

// The same key appended to out, for many keys in one pool.
void appendCanonicalCaselessKey(std::u16string_view text, std::u32string& out);

// Whether c is a combining mark (general category Mn, Mc or Me): it belongs to the
// character before it, and a word starting with one has nothing to stand on.
bool isCombiningMark(char32_t c);

// The canonical combining class of c (0 for a starter).
unsigned combiningClass(char32_t c);

// Whether c belongs to the character before it in a key: a combining mark, a
// joiner, or the vowel or final consonant of a decomposed Hangul syllable. A
// prefix of a key that ends before such a code point cuts a character.
bool continuesCharacter(char32_t c);

// The length of the first `characters` characters of a key, each with the code
// points that continue it (the whole key when it has fewer).
std::size_t keyPrefixLength(std::u32string_view key, std::size_t characters);

}  // namespace morvi
