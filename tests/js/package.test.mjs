// The npm package as a user gets it: the tarball of the build (MORVI_TARBALL)
// installed into an empty folder, offline, and used from Node both ways, as
// CommonJS (require) and as an ES module (import), each resolved through the
// package's own "exports".
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";

const tarball = process.env.MORVI_TARBALL;
assert.ok(tarball, "MORVI_TARBALL names the package's tarball");

const folder = mkdtempSync(path.join(tmpdir(), "morvi-npm-"));
execFileSync("npm", ["install", "--offline", "--no-audit", "--no-fund", "--no-package-lock", "--loglevel=error", tarball],
  { cwd: folder, stdio: ["ignore", "ignore", "inherit"] });
after(() => rmSync(folder, { recursive: true, force: true }));

const run = (file, text) => {
  writeFileSync(path.join(folder, file), text);
  return execFileSync(process.execPath, [file], { cwd: folder, encoding: "utf8" });
};

const forms = {};
before(async () => {
  forms.require = createRequire(path.join(folder, "index.js"))("morvi");
  writeFileSync(path.join(folder, "load.mjs"), 'export * as morvi from "morvi";\n');
  forms.import = (await import(pathToFileURL(path.join(folder, "load.mjs")).href)).morvi;
  await forms.import.ready;
});

test("the README's example, as an ES module and as CommonJS", () => {
  const esm = run("example.mjs", `import { encode, decode } from "morvi";
const words = encode("C0FFEE", { format: "hex", checksum: true });
console.log(words);
console.log(decode(words, { format: "hex", checksum: true }));
try { decode("catch royal zone stpe", { format: "hex", checksum: true }); } catch (e) { console.log(e.status, e.index, e.detail); }
`);
  const cjs = run("example.cjs", `const { encode, decode } = require("morvi");
const words = encode("C0FFEE", { format: "hex", checksum: true });
console.log(words);
console.log(decode(words, { format: "hex", checksum: true }));
try { decode("catch royal zone stpe", { format: "hex", checksum: true }); } catch (e) { console.log(e.status, e.index, e.detail); }
`);
  assert.equal(esm, "catch royal zone step\nC0FFEE\nMORVI_ERROR_UNKNOWN_WORD 17 word 4 of 4: \"stpe\" is not in the word list; "
    + "nearest: step, stage, state, stay, steel\n");
  assert.equal(cjs, esm);
});

test("the types describe the calls, for an ES module and for CommonJS (TypeScript, strict)", () => {
  writeFileSync(path.join(folder, "typed.mts"), `import morvi, { ready, encode, decode, suggest, MorviError, WordList, Encoder } from "morvi";
await ready;
const words: string = encode("C0FFEE", { format: "hex", checksum: true });
const text: string = decode(words, { format: "hex", checksum: true });
const named = "hex" as string;
const either: string | Uint8Array = decode(words, { format: named });
const bytes: Uint8Array = decode(words);
const fix: string | undefined = suggest(words, { format: "hex" }).lines[0]?.line;
try { encode("1G", { format: "hex" }); } catch (e) { if (e instanceof MorviError) console.log(e.status, e.index + e.length); }
const word: string | undefined = WordList.shipped().word(0);
const piece: Uint8Array = new Encoder({ checksum: true, size: 3, crc: 0 }).write(new Uint8Array(3));
const checked: string = encode("C0FFEE", { format: "hex", checkWords: 3 });
const made: string | undefined = morvi.decodeWithFormat(checked, { format: "auto" }).format?.name;
const said: number | undefined = morvi.formatOf(checked)?.id;
const certain: boolean | undefined = suggest(checked, { format: "auto" }).lines[0]?.certain;
const unsettled: boolean = suggest(words, { format: "hex" }).unsettled;
console.log(text, either, bytes, fix, word, piece, made, said, certain, unsettled, morvi.version());
`);
  writeFileSync(path.join(folder, "typed.cts"), `import morvi = require("morvi");
const words: string = morvi.encode("1F", { format: "hex" });
console.log(words);
`);
  writeFileSync(path.join(folder, "mistyped.mts"), `import { encode, decode } from "morvi";
const words: number = encode("1F", { format: "hex", checksum: 1 });
const text: string = decode("anger", { format: "hex" as string });
const k: string = encode("1F", { format: "hex", checkWords: 5 });
`);
  const tsc = (...files) => execFileSync("tsc", ["--noEmit", "--strict", "--module", "node16", "--moduleResolution", "node16",
    "--target", "es2022", ...files], { cwd: folder, encoding: "utf8" });
  tsc("typed.mts", "typed.cts");
  assert.throws(() => tsc("mistyped.mts"), (e) => {
    assert.match(e.stdout, /mistyped.mts\(2,7\).*'string' is not assignable to type 'number'/);
    assert.match(e.stdout, /mistyped.mts\(2,\d+\).*'number' is not assignable to type 'boolean/);
    assert.match(e.stdout, /mistyped.mts\(3,7\).*'string \| Uint8Array' is not assignable to type 'string'/);
    assert.match(e.stdout, /mistyped.mts\(4,\d+\).*'5' is not assignable to type '0 \| 2 \| 3 \| 4/);
    return true;
  });
});

for (const [form, get] of Object.entries({ require: () => forms.require, import: () => forms.import })) {
  describe(`loaded by ${form}`, () => {
    // (format, text, checksum, words or null, the text decoding gives back when it differs)
    const ROUND_TRIPS = [
      ["hex", "1F", false, "anger", null],
      ["hex", "C0FFEE", true, "catch royal zone step", null],
      ["Hex", "c0ffee", true, "catch royal zone step", "C0FFEE"],
      [4, "00", false, null, null],
      ["binary", "1011001", true, null, null],
      ["octal", "7071", false, null, null],
      ["decimal", "18446744073709551615", true, null, null],
      ["base32", "MZXW6YQ", false, null, null],
      ["base64", "aGVsbG8+/w", true, null, null],
      ["ascii", "Hello, world", false, null, null],
      ["ansi", "caf\u00e9 \u20ac5", true, null, null],
      ["unicode", "\u65e5\u672c \u2713 ok \u{1F600}", false, null, null],
      ["unicode", "", true, null, null],
      ["latlong", "48\u00b051'30\"N 2\u00b017'40\"E", true, null, null],
      ["lat-long", "48.858333, 2.294444", false, null, "48\u00b051'30\"N 2\u00b017'40\"E"],
    ];

    test("text formats there and back", () => {
      const morvi = get();
      for (const [format, text, checksum, words, back] of ROUND_TRIPS) {
        const made = morvi.encode(text, { format, checksum });
        if (words !== null) assert.equal(made, words, `${format} ${text}`);
        assert.match(made, /^(\S+( \S+)*)?$/, `${format} ${text}: words one space apart`);
        assert.equal(morvi.decode(made, { format, checksum }), back ?? text, `${format} ${text}`);
      }
    });

    test("bytes there and back, random payloads with a fixed seed", () => {
      const morvi = get();
      let seed = 12345;
      const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) >>> 16;
      for (let n = 0; n < 200; ++n) {
        const bytes = Uint8Array.from({ length: next() % 300 }, () => next() & 0xFF);
        const checksum = n % 2 === 0;
        const words = morvi.encode(bytes, { checksum });
        const back = morvi.decode(words, { format: "file", checksum });
        assert.ok(back instanceof Uint8Array);
        assert.deepEqual(back, bytes);
      }
    });

    // (call, input, options, status, index, length in the caller's units, part of the detail)
    const REFUSALS = [
      ["encode", "1G", { format: "hex" }, "MORVI_ERROR_INVALID_SYMBOL", 1, 1, '"G" is not one of its digits'],
      ["encode", "\u{1F600}G", { format: "hex" }, "MORVI_ERROR_INVALID_SYMBOL", 0, 2, ""],
      ["encode", "a\u{1F600}b", { format: "ascii" }, "MORVI_ERROR_NOT_IN_CODE_PAGE", 1, 2, ""],
      // A lone surrogate is refused where it is, never sent as U+FFFD.
      ["encode", "ab\uD800c", { format: "unicode" }, "MORVI_ERROR_NOT_UTF8", 2, 1, ""],
      ["encode", "18446744073709551616", { format: "decimal" }, "MORVI_ERROR_INVALID_NUMBER", 0, 20, "above 18446744073709551615"],
      ["decode", "anger \u{1F600}x anger", { format: "hex" }, "MORVI_ERROR_UNKNOWN_WORD", 6, 3, "word 2 of 3"],
      ["decode", new TextEncoder().encode("anger \u{1F600}x anger"), { format: "hex" }, "MORVI_ERROR_UNKNOWN_WORD", 6, 5, ""],
      ["decode", "catch royal zone stpe", { format: "hex", checksum: true }, "MORVI_ERROR_UNKNOWN_WORD", 17, 4, "nearest: step"],
      ["decode", "catch zone royal step", { format: "hex", checksum: true }, "MORVI_ERROR_CHECKSUM_MISMATCH", 0, 0, "a word is wrong"],
      ["decode", "Catch  Royal zone step", { format: "hex", checksum: true, tolerant: false }, "MORVI_ERROR_UNKNOWN_WORD", 0, 5, ""],
      ["decode", "", { format: "hex" }, "MORVI_ERROR_NO_WORDS", 0, 0, "the input holds no word"],
      // Check words name the format that made a line; a line without them does not.
      ["decode", "catch royal zone step +syrup +judge", { format: "base32" }, "MORVI_ERROR_OTHER_FORMAT", 0, 0,
        "these words were made as Hex; decode them as hex or auto"],
      ["decode", "catch royal zone step", { format: "auto", checksum: true }, "MORVI_ERROR_FORMAT_NOT_TOLD", 0, 0, "name the format"],
      ["decode", "catch iron zone step +syrup +judge", { format: "auto" }, "MORVI_ERROR_CHECK_WORDS_MISMATCH", 0, 0, "a word is wrong"],
      ["formatOf", "catch iron zone step +syrup +judge", {}, "MORVI_ERROR_CHECK_WORDS_MISMATCH", 0, 0, "a word is wrong"],
      ["encode", "C0FFEE", { format: "hex", checkWords: 1 }, "MORVI_ERROR_INVALID_ARGUMENT", 0, 0, ""],
      ["encode", "C0FFEE", { format: "auto" }, "MORVI_ERROR_INVALID_ARGUMENT", 0, 0, ""],
    ];

    test("refusals as MorviError, placed in the caller's units", () => {
      const morvi = get();
      for (const [call, input, options, status, index, length, detail] of REFUSALS) {
        const what = `${call} ${JSON.stringify(typeof input === "string" ? input : [...input])}`;
        assert.throws(() => morvi[call](input, options), (e) => {
          assert.ok(e instanceof morvi.MorviError && e instanceof Error, what);
          assert.equal(e.name, "MorviError");
          assert.equal(e.status, status, what);
          assert.equal(e.code, [...Array(100).keys()].find((c) => morvi.statusName(c) === status), what);
          assert.deepEqual([e.index, e.length], [index, length], what);
          assert.ok(e.detail.includes(detail), `${what}: ${e.detail}`);
          assert.ok(e.account.startsWith(e.where ? `${e.where}: ${e.message}` : e.message), `${what}: ${e.account}`);
          return true;
        });
      }
    });

    test("the wrong arguments are the caller's errors", () => {
      const morvi = get();
      assert.throws(() => morvi.encode("1F", { format: "hexadecimal" }), RangeError);
      assert.throws(() => morvi.encode("1F"), TypeError);
      assert.throws(() => morvi.encode(31, { format: "hex" }), TypeError);
      assert.throws(() => morvi.decode("anger", { format: 99 }), RangeError);
      for (const k of [5, 8, -2, 2.5, "2"]) assert.throws(() => morvi.encode("1F", { format: "hex", checkWords: k }), RangeError, String(k));
    });

    test("check words: k of them, the checksum with them, the format the line names", () => {
      const morvi = get();
      const bytes = Uint8Array.from({ length: 40 }, (_, i) => (i * 37) & 0xFF);
      // (data, options, the check words written)
      for (const [data, options] of [["C0FFEE", { format: "hex" }], ["Hello", { format: "ascii" }], [bytes, {}],
        ["", { format: "unicode" }]]) {
        const plain = morvi.encode(data, { ...options, checksum: true });
        for (const k of [2, 3, 4]) {
          const what = `${options.format || "file"} k=${k}`;
          const line = morvi.encode(data, { ...options, checkWords: k });
          const words = line.split(" ");
          assert.equal(words.filter((w) => w.startsWith("+")).length, k, what);
          assert.equal(words.slice(0, -k).join(" "), plain, `${what}: the words of the checksum's line, then the check words`);
          const made = morvi.formatOf(line);
          assert.equal(made.name, options.format || "bytes", what);
          const back = morvi.decodeWithFormat(line, { format: "auto" });
          assert.deepEqual(back, { data, format: made }, what);
          // Read as its marks say, whatever the options say of the checksum.
          assert.deepEqual(morvi.decode(line, { format: made.id, checksum: false }), data, what);
        }
        assert.equal(morvi.formatOf(plain), null);
        assert.equal(morvi.decodeWithFormat(plain, { ...options, checksum: true }).format, null);
      }
      assert.equal(morvi.encode("C0FFEE", { format: "hex", checkWords: 0, checksum: true }), "catch royal zone step");
      // Streams carry no check words: asking one for them is refused, never ignored.
      for (const make of [() => new morvi.Encoder({ checkWords: 2, size: 3 }), () => new morvi.Decoder({ format: "auto" })]) {
        assert.throws(make, (e) => e instanceof morvi.MorviError && e.status === "MORVI_ERROR_INVALID_ARGUMENT");
      }
    });

    test("check words: one mistake of each kind comes back as the certain fix, never applied", () => {
      const morvi = get();
      // (three check words, which prove a second mistake wrong too; two
      // are tried through the library and the command line)
      const line = morvi.encode("C0FFEE0123", { format: "hex", checkWords: 3 });
      const w = line.split(" ");
      const [a, b, c] = w;
      // (the line as typed, the word where it changes, part of the change)
      const MISTAKES = [
        [[a, "iron", ...w.slice(2)], 2, "word 2: iron \u2192 " + b],
        [[a, b, ...w.slice(3)], 3, `word 3 missing: ${c}`],
        [[a, b, "iron", ...w.slice(2)], 3, "word 3 removed: iron"],
        [[a, c, b, ...w.slice(3)], 2, "words 2 and 3 swapped"],
        [[a, b + c, ...w.slice(3)], 2, `${b} ${c}`],
        [[a, "zzzq", ...w.slice(2)], 2, `"zzzq" \u2192 ${b}`],
      ];
      for (const [typed, word, change] of MISTAKES) {
        const what = typed.join(" ");
        for (const format of ["hex", "auto"]) {
          const help = morvi.suggest(what, { format });
          assert.ok(help.error, what);
          assert.equal(help.checkWords, 3, what);
          assert.equal(help.lines.length, 1, what);
          assert.deepEqual([help.lines[0].line, help.lines[0].word, help.lines[0].certain], [line, word, true], what);
          assert.ok(help.lines[0].change.includes(change), `${what}: ${help.lines[0].change}`);
          assert.match(help.lines[0].change, /certain: the check words agree$/);
          assert.match(help.heading, /certain/);
          assert.throws(() => morvi.decode(what, { format }), morvi.MorviError, "decode never applies the fix");
        }
      }
      // A fix from the CRC-8 alone is never certain.
      const swapped = morvi.suggest("catch zone royal step", { format: "hex", checksum: true });
      assert.deepEqual(swapped.lines.map((l) => l.certain), [false]);
      assert.equal(swapped.checkWords, 0);
    });

    test("suggestions: nearest words and corrected lines that verify", () => {
      const morvi = get();
      const typo = morvi.suggest("catch royal zone stpe", { format: "hex", checksum: true });
      assert.equal(typo.error.status, "MORVI_ERROR_UNKNOWN_WORD");
      assert.equal(typo.nearest[0], "step");
      assert.ok(typo.lines.some((l) => l.line === "catch royal zone step" && l.word === 4));
      const swapped = morvi.suggest("catch zone royal step", { format: "hex", checksum: true });
      assert.deepEqual(swapped.lines.map((l) => [l.line, l.word]), [["catch royal zone step", 2]]);
      assert.equal(swapped.wordCount, 4);
      assert.match(swapped.heading, /^One line .* verifies/);
      assert.match(swapped.caution, /CRC-8/);
      assert.deepEqual([swapped.verifying, swapped.unsettled], [1, false]);
      // Three swaps verify: the CRC-8 cannot tell them apart, and says so.
      const three = morvi.suggest("catch royal step zone", { format: "hex", checksum: true });
      assert.deepEqual([three.verifying, three.unsettled, three.lines.length], [3, true, 3]);
      assert.match(three.heading, /cannot tell which was meant; check words would/);
      assert.equal(morvi.suggest("catch royal zone step", { format: "hex", checksum: true }).error, null);
    });

    test("formats, completion, version, CRC-8", () => {
      const morvi = get();
      const formats = morvi.formats();
      assert.deepEqual(formats.find((f) => f.name === "hex"), { id: 4, name: "hex", label: "Hex" });
      assert.equal(formats.length, 11);
      assert.deepEqual(morvi.complete("ang"), ["anger", "angle", "angry"]);
      assert.equal(morvi.complete("a", { max: 2 }).length, 2);
      assert.equal(morvi.version(), morvi.VERSION);
      const data = new TextEncoder().encode("123456789");
      assert.equal(morvi.crc8(data.subarray(4), morvi.crc8(data.subarray(0, 4))), morvi.crc8(data));
    });

    test("word lists: the shipped one, one from a file's bytes, and a check of a bad one", () => {
      const morvi = get();
      const shipped = morvi.WordList.shipped();
      assert.equal(shipped.size, 1024);
      assert.equal(shipped.word(0x1F), "anger");
      assert.equal(shipped.word(1024), undefined);
      const copy = new morvi.WordList(shipped.fileBytes());
      assert.deepEqual(copy.words(), shipped.words());
      assert.equal(morvi.encode("C0FFEE", { format: "hex", checksum: true, wordList: copy }), "catch royal zone step");
      copy.free();
      assert.throws(() => copy.words(), /freed/);

      const words = shipped.words();
      words[5] = words[3];
      const bad = new TextEncoder().encode(words.join("\n") + "\n");
      const check = morvi.checkWordList(bad);
      assert.equal(check.problems.length, 1);
      assert.equal(check.problems[0].status, "MORVI_ERROR_DUPLICATE_WORD");
      assert.equal(check.problems[0].line, 6);
      assert.equal(check.wordCount, 1024);
      assert.throws(() => new morvi.WordList(bad), (e) => e instanceof morvi.MorviError && e.status === "MORVI_ERROR_DUPLICATE_WORD"
        && e.detail.includes("line 4"));
    });

    test("streams in pieces give the whole calls' words and bytes", () => {
      const morvi = get();
      const bytes = Uint8Array.from({ length: 5000 }, (_, i) => (i * 7919) & 0xFF);
      const whole = morvi.encode(bytes, { checksum: true });
      const encoder = new morvi.Encoder({ checksum: true, size: bytes.length, crc: morvi.crc8(bytes) });
      const parts = [];
      for (let at = 0; at < bytes.length; at += 777) parts.push(encoder.write(bytes.subarray(at, at + 777)));
      parts.push(encoder.end());
      encoder.free();
      const text = parts.map((p) => new TextDecoder().decode(p)).join("");
      assert.equal(text, whole);

      const decoder = new morvi.Decoder({ checksum: true, finalLineBreak: true });
      const out = [];
      const line = text + "\n";
      for (let at = 0; at < line.length; at += 1000) out.push(decoder.write(line.slice(at, at + 1000)));
      out.push(decoder.end());
      assert.deepEqual(Uint8Array.from(out.flatMap((p) => [...p])), bytes);
      assert.equal(decoder.wordCount, whole.split(" ").length);

      // A piece whose words outgrow the stream's first output buffer many times.
      const large = Uint8Array.from({ length: 300000 }, (_, i) => (i * 31) & 0xFF);
      const largeEncoder = new morvi.Encoder({ size: large.length });
      const largeWords = new TextDecoder().decode(Uint8Array.from([...largeEncoder.write(large), ...largeEncoder.end()]));
      assert.equal(largeWords, morvi.encode(large));

      const hex = "C0FFEE0123456789ABCDEF";
      const scanner = new morvi.TextScanner("hex");
      scanner.write(hex.slice(0, 5));
      scanner.write(hex.slice(5));
      const { digits, crc } = scanner.end();
      assert.equal(digits, hex.length);
      const hexEncoder = new morvi.Encoder({ format: "hex", checksum: true, size: digits, crc });
      const hexWords = new TextDecoder().decode(Uint8Array.from([...hexEncoder.write(hex), ...hexEncoder.end()]));
      assert.equal(hexWords, morvi.encode(hex, { format: "hex", checksum: true }));

      const refused = new morvi.Decoder({});
      assert.throws(() => { refused.write("anger angr"); refused.end(); }, (e) => e instanceof morvi.MorviError
        && e.status === "MORVI_ERROR_UNKNOWN_WORD" && e.index === 6 && e.length === 4 && e.account.includes('"angr"'));
      // Read again whole: what decode and suggest give the same typed words,
      // placed in the units of the text the stream was given.
      const typed = "\u00e9t\u00e9x " + whole.split(" ").slice(0, 3).join(", ").toUpperCase();
      const again = new morvi.Decoder({ checksum: true, readAgain: true, text: typed });
      assert.throws(() => { again.write(typed); again.end(); }, (e) => {
        const expected = morvi.suggest(typed, { checksum: true }).error;
        return e instanceof morvi.MorviError && e.account === expected.account && e.index === expected.index
          && e.length === expected.length && e.length === 4 && e.status === expected.status;
      });
      assert.deepEqual(again.suggest(), morvi.suggest(typed, { checksum: true }));
      again.free();
      const upper = morvi.encode(bytes.subarray(0, 40), { checksum: true }).toUpperCase();
      const read = new morvi.Decoder({ checksum: true, readAgain: true });
      assert.deepEqual(Uint8Array.from([...read.write(upper), ...read.end()]), bytes.subarray(0, 40));
      assert.equal(read.suggest(), null);
      read.free();
      assert.equal(morvi.Decoder.readAgainLimit, 16 << 20);
      const badDigits = new morvi.TextScanner("hex");
      assert.throws(() => { badDigits.write("12G4"); badDigits.end(); }, (e) => e.status === "MORVI_ERROR_INVALID_SYMBOL"
        && e.account.startsWith("input, character 3"));
    });
  });
}

test("both forms give the same words for the same input", () => {
  const text = "Morvi \u2713";
  assert.equal(forms.require.encode(text, { format: "unicode", checksum: true }),
    forms.import.encode(text, { format: "unicode", checksum: true }));
});
