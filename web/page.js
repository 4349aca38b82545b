// The page: reads the controls, calls the library through the core layer (here
// for what a person types, in the worker for files and large inputs), and shows
// the result, the refusal and the help for a line that does not decode.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const FORMAT_HEX = 4, FORMAT_BYTES = 7, FORMAT_LATLONG = 11;
  const UNKNOWN_WORD = 13, INVALID_NUMBER = 18;
  const HERE_LIMIT = 256 << 10;   // inputs up to this size are converted here, larger ones in the worker
  const SHOWN_LIMIT = 1 << 20;    // output shown whole up to this size
  const SHOWN_PART = 64 << 10;    // else its beginning
  const COMPLETE_LIMIT = 20000;   // no completion in a longer input
  const PROPOSALS = 10;
  const utf8 = new TextEncoder();
  const fromUtf8 = new TextDecoder("utf-8");
  const ui = {
    format: $("format"), checksum: $("checksum"), complete: $("complete"), input: $("input"), output: $("output"),
    proposals: $("proposals"), completionStatus: $("completion-status"), problem: $("problem"),
    problemText: $("problem-text"), problemLine: $("problem-line"), nearest: $("nearest"), lines: $("lines"),
    note: $("output-note"), save: $("save"), progressBox: $("progress-box"), progress: $("progress"),
    progressLabel: $("progress-label"), file: $("file"), fileChip: $("file-chip"), fileName: $("file-name"),
    drop: $("drop"), hint: $("input-hint"),
  };
  const HINTS = {
    [FORMAT_LATLONG]: "Lat-Long: eight lines (degrees, minutes, seconds, N or S, then the same with E or W), one line such as 48°51'30\"N 2°17'40\"E, or decimal degrees such as 48.858333, 2.294444. ",
    [FORMAT_BYTES]: "File: choose or drop a file to encode its bytes; decoded words are saved as a file. ",
  };
  const BASE_HINT = ui.hint.textContent;

  let morvi = null;          // the core layer, once the module is ready
  let source = null;         // a file chosen or dropped, used instead of the typed input
  let result = null;         // {blob, name} of the last result, for Save
  let worker = null, workerUrl = null, job = null;
  let proposals = [];        // words proposed for the token before the caret
  let token = null;          // {start, end} of that token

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

  // The UTF-16 index in text of a byte offset of its UTF-8.
  const indexOfByte = (bytes, offset) => fromUtf8.decode(bytes.subarray(0, offset)).length;

  function where(text, at) {
    const before = text.slice(0, at);
    const line = before.split("\n").length;
    const character = at - before.lastIndexOf("\n");
    return text.includes("\n") ? `line ${line}, character ${character}` : `character ${character}`;
  }

  // The refusal, with the fault marked in place in the text it was found in.
  function showProblem(error, text, detail, help) {
    clearProblem();
    let message = error.message;
    let span = null;
    if (text !== null && (error.length > 0 || error.status === UNKNOWN_WORD)) {
      const bytes = utf8.encode(text);
      const start = indexOfByte(bytes, Math.min(error.offset, bytes.length));
      const end = indexOfByte(bytes, Math.min(error.offset + error.length, bytes.length));
      span = { start, end };
      if (error.status === UNKNOWN_WORD) {
        const shown = text.slice(start, end);
        message += `: word ${error.value}: ` + (shown ? `"${shown}" is not in the word list` : "an empty word");
      } else {
        message += `: ${where(text, start)}`;
      }
      if (text.length <= COMPLETE_LIMIT) {
        const mark = document.createElement("mark");
        mark.textContent = text.slice(start, end) || "\u2009";
        ui.problemLine.replaceChildren(document.createTextNode(text.slice(0, start)), mark,
          document.createTextNode(text.slice(end)));
        ui.problemLine.hidden = false;
      }
    }
    if (text === null && error.status === UNKNOWN_WORD) message += `: word ${error.value}`;
    if (error.status === INVALID_NUMBER && error.value > 0) message += `: field ${error.value}`;
    if (detail) message += `: ${detail}`;
    ui.problemText.textContent = message;
    if (help && span) {
      offer(ui.nearest, "Nearest words:", help.nearest.map((w) => [w, `Use the word ${w}`, () => {
        replaceInput(span.start, span.end, w);
        decode();
      }]));
    }
    if (help && help.lines.length) {
      offer(ui.lines, "Lines that verify (a CRC-8 lets about one wrong line in 256 through: check against the source):",
        help.lines.map((l) => [`${l.change}: ${l.line}`, `Use the line with ${l.change}`, () => {
          ui.input.value = l.line;
          decode();
        }]));
    }
    ui.problem.hidden = false;
    if (text !== null && !source) ui.input.setAttribute("aria-invalid", "true");
    if (span && !source && text === ui.input.value) ui.input.setSelectionRange(span.start, span.end);
    state("failed");
  }

  function offer(box, title, choices) {
    if (!choices.length) return;
    const head = document.createElement("span");
    head.textContent = title;
    box.replaceChildren(head, ...choices.map(([text, label, act]) => {
      const b = document.createElement("button");
      b.type = "button";
      b.textContent = text;
      b.setAttribute("aria-label", label);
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

  const sizeText = (n) => (n < 1024 ? `${n} bytes` : n < 1 << 20 ? `${(n / 1024).toFixed(1)} KiB` : `${(n / 1048576).toFixed(1)} MiB`);
  const baseName = () => (source ? source.name.replace(/\.[^.]*$/, "") : "morvi");

  // Both show a result once its text is read, unless current() says by then
  // that the person started something else (another job, Cancel, Clear).
  async function showWords(blob, current = () => true) {
    const whole = blob.size <= SHOWN_LIMIT;
    const text = await (whole ? blob : blob.slice(0, SHOWN_PART)).text();
    if (!current()) return;
    if (whole) {
      showText(text, "");
    } else {
      showText(text.slice(0, text.lastIndexOf(" ")) + " …",
        `${sizeText(blob.size)} of words: the beginning is shown; Save or Copy output keeps them all.`);
    }
    keep(blob, `${baseName()}.words.txt`, "Save words");
  }

  async function showBytes(blob, format, current = () => true) {
    if (format === FORMAT_BYTES) {
      keep(blob, source ? `${baseName().replace(/\.words$/, "")}.bin` : "morvi-decoded.bin", "Save file");
      showText("", `${sizeText(blob.size)} decoded and saved as ${result.name}.`);
      download();
    } else {
      const text = await blob.text();
      if (!current()) return;
      showText(text, "");
      ui.save.hidden = true;
      result = null;
    }
  }

  // ---- Converting -----------------------------------------------------------

  function settings() { return { format: Number(ui.format.value), checksum: ui.checksum.checked }; }

  function begin() {
    stopJob();
    clearProblem();
    hideProposals();
    ui.save.hidden = true;
    result = null;
    showText("", "");
    state("busy");
    return performance.now();
  }

  function encode() {
    if (!morvi) return;
    const { format, checksum } = settings();
    const started = begin();
    if (source || ui.input.value.length > HERE_LIMIT) return inWorker("encode", format, checksum, started);
    const r = morvi.encode(format, ui.input.value, checksum);
    if (!r.ok) return showProblem(r.error, ui.input.value);
    showText(r.words, "");
    state("done", performance.now() - started);
  }

  function decode() {
    if (!morvi) return;
    const { format, checksum } = settings();
    const started = begin();
    if (source || ui.input.value.length > HERE_LIMIT) return inWorker("decode", format, checksum, started);
    const text = ui.input.value;
    const r = morvi.decode(format, text, checksum);
    if (!r.ok) return showProblem(r.error, text, "", morvi.suggest(format, text, checksum));
    showBytes(new Blob([r.bytes]), format).then(() => state("done", performance.now() - started));
  }

  function startWorker() {
    if (!workerUrl) {
      const code = $("core").textContent + "\n" + $("worker-source").textContent;
      workerUrl = URL.createObjectURL(new Blob([code], { type: "text/javascript" }));
    }
    worker = new Worker(workerUrl);
    worker.postMessage({ wasm: wasmBytes });
  }

  function inWorker(op, format, checksum, started) {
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
        const help = typed !== null && op === "decode" && morvi ? morvi.suggest(format, typed, checksum) : null;
        return showProblem(r.error, typed, source ? `in ${source.name}` : "", help);
      }
      // The job lasts until its result is shown: a Cancel before that wins.
      if (r.type === "words") await showWords(r.blob, current);
      else await showBytes(r.blob, format, current);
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
    worker.postMessage({ op, format, checksum, blob });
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

  const SEPARATOR = /[\s,;.\-_/]/u;

  // Whether a token names a word as the tolerant reader reads it: the word in
  // any case, or a cut of four letters or more that only one word starts with.
  const named = new Map();  // token -> whether it names a word, for the tokens already typed
  function namesWord(t) {
    let known = named.get(t);
    if (known === undefined) {
      const found = morvi.complete(t, 2);
      known = found.length > 0 && (found[0].toLowerCase() === t.toLowerCase() || (t.length >= 4 && found.length === 1));
      if (named.size > 4096) named.clear();
      named.set(t, known);
    }
    return known;
  }

  function hideProposals() {
    proposals = [];
    token = null;
    ui.proposals.hidden = true;
    ui.proposals.replaceChildren();
    ui.input.removeAttribute("aria-activedescendant");
  }

  function propose() {
    const text = ui.input.value, caret = ui.input.selectionStart;
    if (!morvi || !ui.complete.checked || text.length > COMPLETE_LIMIT || caret !== ui.input.selectionEnd ||
        (caret < text.length && !SEPARATOR.test(text[caret]))) return hideProposals();
    let start = caret;
    while (start > 0 && !SEPARATOR.test(text[start - 1])) --start;
    const letters = text.slice(start, caret);
    if (!/^\p{L}+$/u.test(letters)) return hideProposals();
    // Only while the input reads as words: every token before this one names one.
    const before = text.slice(0, start).split(/[\s,;.\-_/]+/u).filter(Boolean).slice(-64);
    if (!before.every(namesWord)) return hideProposals();
    proposals = morvi.complete(letters, PROPOSALS);
    token = { start, end: caret };
    if (!proposals.length) return hideProposals();
    ui.proposals.replaceChildren(...proposals.map((w, i) => {
      const b = document.createElement("button");
      b.type = "button";
      b.id = `proposal-${i}`;
      b.setAttribute("role", "option");
      b.setAttribute("aria-selected", i === 0 ? "true" : "false");
      b.tabIndex = -1;
      const key = document.createElement("kbd");
      key.textContent = String((i + 1) % 10);
      b.append(key, w);
      b.addEventListener("mousedown", (e) => e.preventDefault());
      b.addEventListener("click", () => pick(i));
      return b;
    }));
    ui.proposals.hidden = false;
    ui.completionStatus.textContent = `${proposals.length} ${proposals.length === 1 ? "proposal" : "proposals"}: ${proposals.join(", ")}`;
  }

  function pick(i) {
    if (!token || i >= proposals.length) return;
    const v = ui.input.value;
    const word = proposals[i];
    const after = v.slice(token.end);
    const space = after.length && SEPARATOR.test(after[0]) ? "" : " ";
    ui.input.value = v.slice(0, token.start) + word + space + after;
    const caret = token.start + word.length + 1;
    ui.input.setSelectionRange(caret, caret);
    ui.completionStatus.textContent = `${word} typed`;
    hideProposals();
    ui.input.focus();
  }

  function onKey(e) {
    if (!proposals.length || e.altKey || e.ctrlKey || e.metaKey) return;
    // A digit after a single letter is typed (hex "c0ffee", "1f"): it picks a
    // proposal from the second letter on.
    if (/^[0-9]$/.test(e.key) && token.end - token.start >= 2) {
      const i = (Number(e.key) + 9) % 10;
      if (i < proposals.length) { e.preventDefault(); pick(i); }
    } else if (e.key === "Tab" && !e.shiftKey) {
      e.preventDefault();
      pick(0);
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
  ui.format.addEventListener("change", formatChanged);
  ui.complete.addEventListener("change", hideProposals);
  ui.input.addEventListener("input", propose);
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

  // The library's wasm, inlined as base64: given to the loader as bytes, so
  // that nothing is fetched.
  const wasmText = atob($("wasm").textContent.trim());
  const wasmBytes = new Uint8Array(wasmText.length);
  for (let i = 0; i < wasmText.length; ++i) wasmBytes[i] = wasmText.charCodeAt(i);

  MorviCore({ wasmBinary: wasmBytes }).then((m) => {
    morvi = morviLayer(m);
    for (let f = 1; f <= FORMAT_LATLONG; ++f) ui.format.add(new Option(morvi.formatLabel(f), String(f)));
    ui.format.value = String(FORMAT_HEX);
    formatChanged();
    document.body.dataset.readyMs = performance.now().toFixed(1);
    state("idle");
    // The worker compiles its own copy of the library: started now, while the
    // person reads the page, rather than when a file is chosen.
    // The browser compiles a wasm function on its first call: the completion's
    // is called once now, so that the first letter typed does not wait for it.
    setTimeout(() => {
      if (!worker) startWorker();
      morvi.complete("a", PROPOSALS);
    }, 0);
  }, (e) => {
    ui.problemText.textContent = `Morvi could not start in this browser: ${e}`;
    ui.problem.hidden = false;
  });
})();
