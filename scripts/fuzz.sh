#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang, ASan, UBSan) and runs each
# one on its seed inputs in fuzz/corpus/<target>/.
#
#   scripts/fuzz.sh [seconds-per-target]   fuzz every target for that long (default 60);
#                                          new inputs collect in build/fuzz/corpus/<target>/
#   scripts/fuzz.sh --runs N               fuzz every target for N executions instead
#   scripts/fuzz.sh --smoke                run every seed, then fuzz ~10 s per target
#                                          in a throw-away directory (for CI)
#   scripts/fuzz.sh ... target...          only the named targets (e.g. word_list)
#
# Crashing inputs are written to build/fuzz/artifacts/; the script then exits
# non-zero. Replay one with: build/fuzz/bin/fuzz_<target> <file>
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
runs=
smoke=0
targets=()
want_runs=0
for arg in "$@"; do
  if [ "$want_runs" = 1 ]; then
    case "$arg" in ''|*[!0-9]*) echo "--runs needs a number" >&2; exit 2 ;; esac
    runs=$arg; want_runs=0; continue
  fi
  case "$arg" in
    --smoke) smoke=1; seconds=10 ;;
    --runs) want_runs=1 ;;
    ''|*[!0-9]*) targets+=("$arg") ;;
    *) seconds=$arg ;;
  esac
done
if [ "$want_runs" = 1 ]; then echo "--runs needs a number" >&2; exit 2; fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 2

if [ ${#targets[@]} -eq 0 ]; then
  for bin in build/fuzz/bin/fuzz_*; do targets+=("$(basename "$bin" | sed 's/^fuzz_//')"); done
fi

artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"
if [ "$smoke" = 1 ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
else
  work=build/fuzz/corpus
fi

dict=build/fuzz/words.dict
iconv -f UTF-16 -t UTF-8 data/WordList.txt | tr -d '\r' | grep -v "^'" | grep . |
  sed 's/.*/"&"/' > "$dict"

failed=()
summary=()
for t in "${targets[@]}"; do
  bin=build/fuzz/bin/fuzz_$t
  seeds=fuzz/corpus/$t
  if [ ! -x "$bin" ] || [ ! -d "$seeds" ]; then
    echo "no fuzz target or seed directory for '$t'" >&2
    exit 2
  fi
  mkdir -p "$work/$t"
  log="$work/$t.log"
  limit=(-max_total_time="$seconds")
  if [ -n "$runs" ] && [ "$smoke" = 0 ]; then
    limit=(-runs="$runs")
    echo "== fuzz_$t: $runs runs"
  else
    echo "== fuzz_$t: ${seconds}s"
  fi
  # Targets that parse typed words get the shipped words as a dictionary.
  extra=()
  case "$t" in
    word_decode|word_repair|c_api_decode) extra=(-dict="$dict") ;;
    word_list) extra=(-max_len=8300) ;;  # room for more than 2048 word lines
    word_list_check) extra=(-max_len=4600) ;;  # room for a usable list of short UTF-8 words
  esac
  # New inputs go to the first directory only: the committed seeds stay as they are.
  if "$bin" "${limit[@]}" -print_final_stats=1 "${extra[@]}" \
      -artifact_prefix="$artifacts/$t-" "$work/$t" "$seeds" >"$log" 2>&1; then
    status=ok
  else
    status=FAILED
    failed+=("$t")
    grep -E "ERROR|property failed|SUMMARY|Test unit written" "$log" >&2 || tail -20 "$log" >&2
  fi
  done_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  summary+=("$(printf '%-22s %-7s %12s runs %8s exec/s' "fuzz_$t" "$status" "${done_runs:-?}" "${rate:-?}")")
done

echo
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $artifacts/)" >&2
  exit 1
fi
