// The page: reads the controls, calls the library through the npm package's
// module (here for what a person types, in the worker for files and large
// inputs), and shows the result, the refusal and the help for a line that does
// not decode.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const FORMAT_BYTES = 7, FORMAT_LATLONG = 11, FORMAT_ANY = 255;  // the values of the list's options
  const HERE_LIMIT = 256 << 10;   // inputs up to this size are converted here, larger ones in the worker
  const SHOWN_LIMIT = 1 << 20;    // output shown whole up to this size
  const SHOWN_PART = 64 << 10;    // else its beginning
  const COMPLETE_LIMIT = 20000;   // no completion in a longer input, and no marked copy of it
  const NUMBERED_LIMIT = 5000;    // words numbered under the output (and printed) up to this count
  const PROPOSALS = 10;
  const ui = {
    format: $("format"), checksum: $("checksum"), checkWords: $("check-words"), complete: $("complete"), input: $("input"), output: $("output"),
    proposals: $("proposals"), completionStatus: $("completion-status"), problem: $("problem"),
    problemText: $("problem-text"), problemLine: $("problem-line"), nearest: $("nearest"), lines: $("lines"),
    note: $("output-note"), save: $("save"), progressBox: $("progress-box"), progress: $("progress"),
    progressLabel: $("progress-label"), file: $("file"), fileChip: $("file-chip"), fileName: $("file-name"),
    drop: $("drop"), hint: $("input-hint"), print: $("print"), sheet: $("sheet"), numbered: $("numbered"),
    sheetFormat: $("sheet-format"), sheetChecksum: $("sheet-checksum"), sheetCheckWords: $("sheet-check-words"),
    sheetCount: $("sheet-count"),
    sheetDate: $("sheet-date"),
  };
  const HINTS = {
    [FORMAT_LATLONG]: "Lat-Long: eight lines (degrees, minutes, seconds, N or S, then the same with E or W), one line such as 48°51'30\"N 2°17'40\"E, or decimal degrees such as 48.858333, 2.294444. ",
    [FORMAT_BYTES]: "File: choose or drop a file to encode its bytes; decoded words are saved as a file. ",
    [FORMAT_ANY]: "Any: decodes a line with check words in the format that made it; to encode, choose a format. ",
  };
  const BASE_HINT = ui.hint.textContent;

  let ready = false;         // the module's calls work
  let source = null;         // a file chosen or dropped, used instead of the typed input
  let result = null;         // {blob, name} of the last result, for Save
  let worker = null, workerUrl = null, job = null;
  let proposals = [];        // words proposed for the token before the caret
  let token = null;          // {start, end} of that token
  let chosen = -1;           // the proposal highlighted by the arrow keys, or -1

  const state = (s, ms) => {
    document.body.dataset.state = s;
    if (ms !== undefined) document.body.dataset.ms = ms.toFixed(1);
  };

  // ---- Problems and results -------------------------------------------------

  function clearProblem() {
    ui.problem.hidden = true;
    for (const e of [ui.problemLine, ui.nearest, ui.lines]) { e.hidden = true; e.replaceChildren(); }
    ui.problemText.textContent = "";
    ui.input.removeAttribute("aria-invalid");
  }

  // The library's account of a refusal (error.account, a line for each fault),
  // as it is. When the account places the fault in the input (WHERE "input, ...",
  // or "input" with the error's place: an unknown word), that place is marked in
  // a copy of the text and selected in Input; a fault in the decoded data (WHERE
  // "decoded text, ...", "decoded number") is no place in the words, and the
  // input is not marked as wrong. text is the typed input
  // the refusal is of (null for a file); a fix offered applies only while Input
  // still holds that text.
  function showProblem(error, text, help) {
    clearProblem();
    const account = error.account || error.message;
    const first = account.split("\n")[0];
    ui.problemText.textContent = account;
    let span = null;
    const inInput = first.startsWith("input");
    if (text !== null && inInput && (first.startsWith("input, ") || error.length > 0)) {
      const start = Math.min(error.index, text.length);
      const end = Math.min(error.index + error.length, text.length);
      span = { start, end };
      if (text.length <= COMPLETE_LIMIT) {
        const mark = document.createElement("mark");
        mark.textContent = text.slice(start, end) || "\u2009";
        ui.problemLine.replaceChildren(document.createTextNode(text.slice(0, start)), mark,
          document.createTextNode(text.slice(end)));
        ui.problemLine.hidden = false;
      }
    }
    const fix = (act) => () => {
      if (ui.input.value !== text) return;  // the line changed since: the fix is of another line
      act();
      decode();
      ui.input.focus();
    };
    if (help && span && span.end > span.start) {
      offer(ui.nearest, "Nearest words:", help.nearest.map((w) => [w, fix(() => replaceInput(span.start, span.end, w))]));
    }
    // With check words the heading says how sure the lines are; the caution
    // is of lines that only a CRC-8 backs. A certain fix is set apart, and like
    // any other applied only by a click.
    if (help && help.unsettled && !help.lines.length) {
      // The CRC-8 cannot single out a line, and too many verify to show: how many.
      const head = document.createElement("span");
      head.textContent = help.heading;
      ui.lines.replaceChildren(head);
      ui.lines.hidden = false;
    } else if (help && help.lines.length) {
      const title = (help.checkWords ? [help.heading] : [help.heading, help.caution]).filter(Boolean).join(" ");
      offer(ui.lines, title, help.lines.map((l) => [`${l.change}: ${l.line}`, fix(() => { ui.input.value = l.line; }),
        l.certain]));
    }
    ui.problem.hidden = false;
    if (text !== null && !source && inInput) ui.input.setAttribute("aria-invalid", "true");
    if (span && !source && text === ui.input.value) ui.input.setSelectionRange(span.start, span.end);
    state("failed");
  }

  function offer(box, title, choices) {
    if (!choices.length) return;
    const head = document.createElement("span");
    head.textContent = title;
    box.replaceChildren(head, ...choices.map(([text, act, certain]) => {
      const b = document.createElement("button");
      b.type = "button";
      if (certain) b.className = "certain";
      b.textContent = text;  // its accessible name too
      b.addEventListener("click", act);
      return b;
    }));
    box.hidden = false;
  }

  function replaceInput(start, end, text) {
    const v = ui.input.value;
    ui.input.value = v.slice(0, start) + text + v.slice(end);
    ui.input.setSelectionRange(start + text.length, start + text.length);
  }

  function showText(text, note) {
    ui.output.value = text;
    ui.note.textContent = note || "";
  }

  const count = (n, one, many) => `${n} ${n === 1 ? one : many}`;

  // The words of an encode, numbered under the output, and the sheet Print
  // gives: the words in a grid with the settings they were made with, their
  // count and the day. words: the whole line, or null when only a part is shown.
  function showNumbered(words, format, checksum, checkWords) {
    const list = words === null ? [] : words.split(" ").filter(Boolean);
    if (words === null || list.length > NUMBERED_LIMIT) return hideNumbered();
    ui.numbered.replaceChildren(...list.map((w, i) => {
      const item = document.createElement("li");
      const number = document.createElement("span");
      number.className = "n";
      number.textContent = String(i + 1);
      item.append(number, " ", w);
      return item;
    }));
    ui.sheetFormat.textContent = labelOf(format);
    ui.sheetChecksum.textContent = checksum || checkWords ? "on" : "off";
    ui.sheetCheckWords.textContent = checkWords ? String(checkWords) : "none";
    ui.sheetCount.textContent = String(list.length);
    const d = new Date();
    ui.sheetDate.textContent = [d.getFullYear(), d.getMonth() + 1, d.getDate()].map((n) => String(n).padStart(2, "0")).join("-");
    ui.sheet.hidden = list.length === 0;
    ui.print.hidden = list.length === 0;
  }

  function hideNumbered() {
    ui.sheet.hidden = true;
    ui.print.hidden = true;
    ui.numbered.replaceChildren();
  }

  function keep(blob, name, label) {
    result = { blob, name };
    ui.save.textContent = label;
    ui.save.hidden = false;
  }

  function download() {
    if (!result) return;
    const a = document.createElement("a");
    const url = URL.createObjectURL(result.blob);
    a.href = url;
    a.download = result.name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  const sizeText = (n) => (n < 1024 ? count(n, "byte", "bytes") : n < 1 << 20 ? `${(n / 1024).toFixed(1)} KiB` : `${(n / 1048576).toFixed(1)} MiB`);
  const baseName = () => (source ? source.name.replace(/\.[^.]*$/, "") : "morvi");

  // Both show a result once its text is read, unless current() says by then
  // that the person started something else (another job, Cancel, Clear).
  async function showWords(blob, format, checksum, checkWords, current = () => true) {
    const whole = blob.size <= SHOWN_LIMIT;
    const text = await (whole ? blob : blob.slice(0, SHOWN_PART)).text();
    if (!current()) return;
    if (whole) {
      showEncoded(text, format, checksum, checkWords);
    } else {
      showText(text.slice(0, text.lastIndexOf(" ")) + " …",
        `Encoded: ${sizeText(blob.size)} of words: the beginning is shown; Save or Copy output keeps them all.`);
    }
    keep(blob, `${baseName()}.words.txt`, "Save words");
  }

  function showEncoded(words, format, checksum, checkWords) {
    const n = words ? words.split(" ").length : 0;
    showText(words, `Encoded: ${count(n, "word", "words")}` + (n && n <= NUMBERED_LIMIT ? ", numbered below." : "."));
    showNumbered(words, format, checksum, checkWords);
  }

  // format: the one the line was read in (with Any, the one its check words name).
  async function showBytes(blob, format, current = () => true) {
    if (format === FORMAT_BYTES) {
      keep(blob, source ? `${baseName().replace(/\.words$/, "")}.bin` : "morvi-decoded.bin", "Save file");
      showText("", `Decoded: ${sizeText(blob.size)}, saved as ${result.name}.`);
      download();
    } else {
      const text = await blob.text();
      if (!current()) return;
      showText(text, text ? "Decoded." : "Decoded: an empty text.");
      ui.save.hidden = true;
      result = null;
    }
  }

  // ---- Converting -----------------------------------------------------------

  function settings() {
    return { format: Number(ui.format.value), checksum: ui.checksum.checked, checkWords: Number(ui.checkWords.value) };
  }

  function begin() {
    stopJob();
    clearProblem();
    hideProposals();
    ui.save.hidden = true;
    result = null;
    showText("", "");
    hideNumbered();
    state("busy");
    return performance.now();
  }

  const labelOf = (format) => (morvi.formats().find((f) => f.id === format) || { label: "" }).label;
  // A refusal of the module, or a fault of the page's own.
  const known = (e) => { if (!(e instanceof morvi.MorviError)) throw e; return e; };

  function encode() {
    if (!ready) return;
    const options = settings();
    const started = begin();
    if (source || ui.input.value.length > HERE_LIMIT) return inWorker("encode", options, started);
    let words;
    try {
      words = morvi.encode(ui.input.value, options);
    } catch (e) {
      return showProblem(known(e), ui.input.value);
    }
    showEncoded(words, options.format, options.checksum, options.checkWords);
    state("done", performance.now() - started);
  }

  function decode() {
    if (!ready) return;
    const options = settings();
    const started = begin();
    if (source || ui.input.value.length > HERE_LIMIT) return inWorker("decode", options, started);
    const text = ui.input.value;
    const help = morvi.suggest(text, options);
    if (help.error) return showProblem(help.error, text, help);
    const { data, format: made } = morvi.decodeWithFormat(text, options);
    showBytes(new Blob([data]), made ? made.id : options.format).then(() => state("done", performance.now() - started));
  }

  function startWorker() {
    if (!workerUrl) {
      const code = $("morvi").textContent + "\n" + $("worker-source").textContent;
      workerUrl = URL.createObjectURL(new Blob([code], { type: "text/javascript" }));
    }
    worker = new Worker(workerUrl);
  }

  function inWorker(op, options, started) {
    const { format, checksum, checkWords } = options;
    if (!worker) startWorker();
    const blob = source || new Blob([ui.input.value]);
    const typed = source ? null : ui.input.value;
    const mine = { op };
    const current = () => job === mine;
    job = mine;
    ui.progressLabel.textContent = op === "encode" ? "Encoding" : "Decoding";
    ui.progress.value = 0;
    ui.progressBox.hidden = false;
    worker.onmessage = async (event) => {
      if (!current()) return;
      const r = event.data;
      if (r.type === "progress") {
        ui.progress.value = r.total ? r.done / r.total : 1;
        return;
      }
      ui.progressBox.hidden = true;
      if (r.type === "error") {
        job = null;
        return showProblem(r.error, typed, null);
      }
      // The job lasts until its result is shown: a Cancel before that wins.
      if (r.type === "words") await showWords(r.blob, format, checksum, checkWords, current);
      else await showBytes(r.blob, r.format || format, current);
      if (!current()) return;
      job = null;
      state("done", performance.now() - started);
    };
    // A fault of the worker itself ends the job as Cancel would, and says so.
    worker.onerror = (event) => {
      if (!current()) return;
      event.preventDefault();
      stopJob();
      showText("", `Stopped: ${event.message || "the worker failed"}.`);
      state("idle");
    };
    worker.postMessage({ op, format, checksum, checkWords, blob, text: typed });
  }

  // Ends the worker's job, if one runs. A stream cannot be stopped halfway: the
  // worker is ended with its job, and a new one started for the next.
  function stopJob() {
    if (!job) return null;
    const stopped = job;
    worker.onmessage = null;
    worker.onerror = null;
    worker.terminate();
    job = null;
    ui.progressBox.hidden = true;
    startWorker();
    return stopped;
  }

  function cancel() {
    const stopped = stopJob();
    if (!stopped) return;
    showText("", "Cancelled.");
    state("idle");
    $(stopped.op).focus();  // Cancel is hidden now: the keys go on from the button that began it
  }

  // ---- Files ----------------------------------------------------------------

  // Another file, or none, while a job works on the input: the job's result
  // would not be of what the page shows, so it is cancelled.
  function useFile(file) {
    if (!file) return;
    cancel();
    source = file;
    ui.fileName.textContent = `${file.name} (${sizeText(file.size)})`;
    ui.fileChip.hidden = false;
    ui.input.hidden = true;
    hideProposals();
    clearProblem();
    $("file-remove").focus();
  }

  function dropFile() {
    cancel();
    source = null;
    ui.file.value = "";
    ui.fileChip.hidden = true;
    ui.input.hidden = false;
    ui.input.focus();
  }

  // ---- Completion -----------------------------------------------------------

  // Letters glued to the caret, never a word nor a mark between words, so that
  // the library's reading says where the token typed before the caret starts,
  // whether it ends there, and whether every token before it names a word.
  const GLUE = "qxzjqxzj";

  // The first token of a line typed as words that names no word, as the
  // library reads it (its error: index and length in the text), or null when
  // every token names one.
  function firstUnknown(words) {
    const { error } = morvi.suggest(words, { format: FORMAT_BYTES });
    return error && error.status === "MORVI_ERROR_UNKNOWN_WORD" ? error : null;
  }

  function hideProposals() {
    proposals = [];
    token = null;
    chosen = -1;
    ui.proposals.hidden = true;
    ui.proposals.replaceChildren();
    ui.input.removeAttribute("aria-activedescendant");
  }

  // Proposals for the letters before the caret, while the input reads as words
  // (every token before them names one) and the caret ends their token.
  function propose() {
    const text = ui.input.value, caret = ui.input.selectionStart;
    if (!ready || !ui.complete.checked || text.length > COMPLETE_LIMIT || caret !== ui.input.selectionEnd ||
        caret === 0) return hideProposals();
    const first = firstUnknown(text.slice(0, caret) + GLUE + text.slice(caret));
    if (!first || first.index >= caret || first.index + first.length !== caret + GLUE.length) return hideProposals();
    // A check word is written "+word": the word after its mark is completed.
    const start = first.index + (text[first.index] === "+" ? 1 : 0);
    const letters = text.slice(start, caret);
    if (!/^\p{L}+$/u.test(letters)) return hideProposals();
    proposals = morvi.complete(letters, { max: PROPOSALS });
    token = { start, end: caret };
    chosen = -1;
    if (!proposals.length) return hideProposals();
    ui.proposals.replaceChildren(...proposals.map((w, i) => {
      const b = document.createElement("button");
      b.type = "button";
      b.id = `proposal-${i}`;
      b.setAttribute("role", "option");
      b.setAttribute("aria-selected", "false");
      b.tabIndex = -1;
      b.textContent = w;
      b.addEventListener("mousedown", (e) => e.preventDefault());
      b.addEventListener("click", () => pick(i));
      return b;
    }));
    ui.proposals.hidden = false;
    ui.completionStatus.textContent = `${count(proposals.length, "proposal", "proposals")}: ${proposals.join(", ")}`;
  }

  function highlight(i) {
    chosen = i;
    ui.proposals.querySelectorAll("[role=option]").forEach((b, k) => b.setAttribute("aria-selected", k === i ? "true" : "false"));
    ui.input.setAttribute("aria-activedescendant", `proposal-${i}`);
  }

  // Puts the word in place of the token; a space after it when nothing follows
  // (else what follows is already a mark between words).
  function pick(i) {
    if (!token || i >= proposals.length) return;
    const v = ui.input.value;
    const word = proposals[i];
    const space = token.end === v.length ? " " : "";
    ui.input.value = v.slice(0, token.start) + word + space + v.slice(token.end);
    const caret = token.start + word.length + space.length;
    ui.input.setSelectionRange(caret, caret);
    ui.completionStatus.textContent = `${word} typed`;
    hideProposals();
    clearProblem();
    ui.input.focus();
  }

  // Only an act that can mean nothing but "take this proposal" takes one: Tab
  // (the highlighted one, else the first), Enter on one highlighted by the
  // arrows, a click. Every other key is typed as it is: digits are data.
  function onKey(e) {
    if (!proposals.length || e.altKey || e.ctrlKey || e.metaKey) return;
    if (e.key === "Tab" && !e.shiftKey) {
      e.preventDefault();
      pick(chosen >= 0 ? chosen : 0);
    } else if (e.key === "ArrowDown" || e.key === "ArrowUp") {
      e.preventDefault();
      const n = proposals.length;
      highlight(chosen < 0 ? (e.key === "ArrowDown" ? 0 : n - 1) : (chosen + (e.key === "ArrowDown" ? 1 : n - 1)) % n);
    } else if (e.key === "Enter" && chosen >= 0) {
      e.preventDefault();
      pick(chosen);
    } else if (e.key === "Escape") {
      e.preventDefault();
      hideProposals();
    }
  }

  // ---- Copy, clear ----------------------------------------------------------

  async function copy(text, what) {
    try {
      await navigator.clipboard.writeText(text);
    } catch {
      const t = document.createElement("textarea");
      t.value = text;
      document.body.append(t);
      t.select();
      document.execCommand("copy");
      t.remove();
    }
    ui.note.textContent = `${what} copied.`;
  }

  async function copyOutput() {
    const text = result && result.name.endsWith(".txt") ? await result.blob.text() : ui.output.value;
    copy(text, "Output");
  }

  async function outputToInput() {
    if (result && result.blob.size > SHOWN_LIMIT) {
      useFile(new File([result.blob], result.name));
    } else if (ui.output.value) {
      if (source) dropFile();
      ui.input.value = ui.output.value;
      clearProblem();
      ui.input.focus();
    }
  }

  function clearAll() {
    cancel();
    if (source) dropFile();
    ui.input.value = "";
    showText("", "");
    clearProblem();
    hideProposals();
    ui.save.hidden = true;
    result = null;
    ui.input.focus();
    state("idle");
  }

  // ---- Wiring ---------------------------------------------------------------

  function formatChanged() {
    ui.hint.textContent = (HINTS[ui.format.value] || "") + BASE_HINT;
    $("encode").disabled = Number(ui.format.value) === FORMAT_ANY;
  }

  // Check words need the checksum, as the library has it: choosing them turns
  // Checksum on, and turning Checksum off takes them away.
  function checkWordsChanged() {
    if (Number(ui.checkWords.value)) ui.checksum.checked = true;
    clearProblem();
  }

  function checksumChanged() {
    if (!ui.checksum.checked) ui.checkWords.value = "0";
    clearProblem();
  }

  $("encode").addEventListener("click", encode);
  $("decode").addEventListener("click", decode);
  $("clear").addEventListener("click", clearAll);
  $("cancel").addEventListener("click", cancel);
  $("copy-input").addEventListener("click", () => copy(ui.input.value, "Input"));
  $("copy-output").addEventListener("click", copyOutput);
  $("to-input").addEventListener("click", outputToInput);
  $("choose").addEventListener("click", () => ui.file.click());
  $("file-remove").addEventListener("click", dropFile);
  ui.save.addEventListener("click", download);
  ui.file.addEventListener("change", () => useFile(ui.file.files[0]));
  ui.format.addEventListener("change", () => { formatChanged(); clearProblem(); });
  ui.checksum.addEventListener("change", checksumChanged);
  ui.checkWords.addEventListener("change", checkWordsChanged);
  ui.complete.addEventListener("change", hideProposals);
  $("print").addEventListener("click", () => window.print());
  // Any edit makes the refusal shown, its marked copy and its fixes stale.
  ui.input.addEventListener("input", () => {
    clearProblem();
    propose();
  });
  ui.input.addEventListener("keydown", onKey);
  ui.input.addEventListener("blur", () => setTimeout(() => { if (document.activeElement !== ui.input) hideProposals(); }, 0));
  // Only a file is taken over; text dragged in drops into the input as usual.
  const carriesFile = (e) => e.dataTransfer && Array.from(e.dataTransfer.types || []).includes("Files");
  ui.drop.addEventListener("dragover", (e) => {
    if (!carriesFile(e)) return;
    e.preventDefault();
    ui.drop.classList.add("over");
  });
  ui.drop.addEventListener("dragleave", () => ui.drop.classList.remove("over"));
  ui.drop.addEventListener("drop", (e) => {
    ui.drop.classList.remove("over");
    if (!e.dataTransfer || !e.dataTransfer.files.length) return;
    e.preventDefault();
    useFile(e.dataTransfer.files[0]);
  });
  $("form").addEventListener("submit", (e) => e.preventDefault());
  formatChanged();

  // The module carries its wasm and compiles it itself, nothing fetched; it
  // starts as its script runs, and the page takes it up once the document is
  // whole, whichever comes last, so that the page always starts the same way.
  const parsed = new Promise((resolve) => {
    if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", resolve, { once: true });
    else resolve();
  });
  Promise.all([morvi.ready, parsed]).then(() => {
    ready = true;
    // The list is in the page from the start; its names are the library's.
    for (const option of ui.format.options) option.text = labelOf(Number(option.value)) || option.text;
    document.body.dataset.readyMs = performance.now().toFixed(1);
    state("idle");
    // The worker compiles its own copy of the library: started now, while the
    // person reads the page, rather than when a file is chosen.
    // The browser compiles a wasm function on its first call: the completion's
    // is called once now, so that the first letter typed does not wait for it.
    setTimeout(() => {
      if (!worker) startWorker();
      morvi.complete("a", { max: PROPOSALS });
    }, 0);
  }, (e) => {
    ui.problemText.textContent = `Morvi could not start in this browser: ${e}`;
    ui.problem.hidden = false;
  });
})();
