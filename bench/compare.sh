#!/bin/bash
# Times kestravo-cli beside cp, base64, openssl base64 and Python's base64 module on files in
# tmpfs and prints one table: the median wall time, the ratio to cp of a file the size of the
# output and to the write floor (only writing that many bytes), the spread of the runs, and the
# peak resident memory. The floors, cp and kestravo-cli run in turn, round after round, so that
# they meet the same load. Checks on the way that every conversion is exact. Last, the desktop
# program's job list: a thousand jobs of 4 KiB one after another, offscreen.
#
# Usage: bench/compare.sh [path/to/kestravo-cli [path/to/desktop_jobs_bench]]
#   SIZE_MIB  size of the random input in MiB (256)
#   RUNS      runs per row, the median is shown (5)
#   BIG_MIB   size of the sparse input for the memory rows in MiB (4096; 0 leaves them out)
#   BENCH_DIR where the files are made (/dev/shm)
set -euo pipefail

cli=$(realpath "${1:-build/release/bin/kestravo-cli}")
desktop=${2:-$(dirname "$cli")/desktop_jobs_bench}
[[ -x $desktop ]] && desktop=$(realpath "$desktop") || desktop=
size=${SIZE_MIB:-256}
runs=${RUNS:-5}
big=${BIG_MIB:-4096}
for tool in /usr/bin/time base64 openssl python3 "$cli"; do
  command -v "$tool" >/dev/null || { echo "compare.sh: $tool is missing" >&2; exit 2; }
done

dir=$(mktemp -d "${BENCH_DIR:-/dev/shm}/kestravo-bench.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cd "$dir"
failures=0

# measure OUT CMD...: runs CMD $runs times, removing OUT before each run; sets `seconds` to the
# median wall time and `rss` to the largest peak RSS in MiB.
measure() {
  local out=$1 i t0 t1 kib
  shift
  local -a micros=()
  local peak=0
  for ((i = 0; i < runs; i++)); do
    rm -f "$out"
    t0=$(date +%s%N)
    /usr/bin/time -f %M -o rss.txt "$@"
    t1=$(date +%s%N)
    micros+=($(((t1 - t0) / 1000)))
    kib=$(tail -n 1 rss.txt)
    ((kib > peak)) && peak=$kib
  done
  summarize "${micros[@]}"
  rss=$(awk -v k="$peak" 'BEGIN {printf "%.1f", k / 1024}')
}

# summarize MICROSECONDS...: sets `seconds` to the median and `spread` to "fastest-slowest".
summarize() {
  read -r seconds spread < <(printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1}
    END {printf "%.3f %.3f-%.3f\n", v[int((NR + 1) / 2)] / 1e6, v[1] / 1e6, v[NR] / 1e6}')
}

# together OUT NAME...: runs the commands in the arrays run_NAME in turn, $runs rounds, removing
# OUT before each run; sets seconds_of[NAME], spread_of[NAME] and rss_of[NAME] as measure does.
declare -A seconds_of spread_of rss_of
together() {
  local out=$1 i name t0 t1 kib
  shift
  local -A times=() peak=()
  for ((i = 0; i < runs; i++)); do
    for name in "$@"; do
      local -n command=run_$name
      rm -f "$out"
      t0=$(date +%s%N)
      /usr/bin/time -f %M -o rss.txt "${command[@]}"
      t1=$(date +%s%N)
      times[$name]+="$(((t1 - t0) / 1000)) "
      kib=$(tail -n 1 rss.txt)
      ((kib > ${peak[$name]:-0})) && peak[$name]=$kib
    done
  done
  for name in "$@"; do
    # shellcheck disable=SC2086 # the list of times splits into its numbers
    summarize ${times[$name]}
    seconds_of[$name]=$seconds
    spread_of[$name]=$spread
    rss_of[$name]=$(awk -v k="${peak[$name]}" 'BEGIN {printf "%.1f", k / 1024}')
  done
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
mib() { awk -v n="$(stat -c %s "$1")" 'BEGIN {printf "%.1f", n / 1048576}'; }

check() { # check WHAT FILE EXPECTED
  if ! cmp -s "$2" "$3"; then
    echo "MISMATCH: $1 ($2 differs from $3)" >&2
    failures=$((failures + 1))
  fi
}

row() { # row LABEL seconds x-cp x-floor spread rss [extra]
  printf '  %-40s %8s %6s %7s %13s %7s MiB %s\n' "$1" "$2" "$3" "$4" "$5" "$6" "${7:-}"
}

# ---- the files ----
head -c $((size * 1048576)) /dev/urandom >random.bin
base64 -w 76 random.bin >lf76.b64
sed 's/$/\r/' lf76.b64 >crlf76.b64
base64 -w 64 random.bin >lf64.b64
base64 -w 50 random.bin >lf50.b64
tr '\n' '\r' <lf76.b64 >cr76.b64
base64 -w 0 random.bin >oneline.b64
sed 's/^\(.\{38\}\)/\1 /' crlf76.b64 >stray.b64

echo "kestravo-cli beside common tools: $size MiB of random bytes, files on $(df --output=fstype . | tail -n 1) ($(dirname "$dir")), median of $runs runs"
echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores; kernel $(uname -r)"
printf '  %-40s %8s %6s %7s %13s %11s\n' "" "seconds" "x cp" "x floor" "spread" "peak RSS"

# section TITLE INPUT OUTPUT NAME COMMAND...: starts a section whose rows are compared with cp
# of OUTPUT, a file the size of their output, and with the write floor, only writing that many
# bytes; the read floor only reads INPUT. The floors, cp and kestravo-cli (COMMAND, which writes
# out.tmp, a copy of OUTPUT) run in turn. Prints the four rows; the others follow with tool.
section() {
  local title=$1 input=$2 output=$3 name=$4
  shift 4
  echo "$title"
  # shellcheck disable=SC2034 # run by together
  run_write=(dd if=/dev/zero of=out.tmp bs=1M count="$(stat -c %s "$output")" iflag=count_bytes status=none)
  # shellcheck disable=SC2034
  run_read=(dd if="$input" of=/dev/null bs=1M status=none)
  # shellcheck disable=SC2034
  run_cp=(cp "$output" out.tmp)
  # shellcheck disable=SC2034
  run_kestravo=("$@")
  together out.tmp write read cp kestravo
  base=${seconds_of[cp]}
  floor=${seconds_of[write]}
  row "write only ($(mib "$output") MiB from /dev/zero)" "$floor" "$(ratio "$floor" "$base")" 1.00 \
    "${spread_of[write]}" "${rss_of[write]}"
  row "read only (the input, to /dev/null)" "${seconds_of[read]}" \
    "$(ratio "${seconds_of[read]}" "$base")" "$(ratio "${seconds_of[read]}" "$floor")" \
    "${spread_of[read]}" "${rss_of[read]}"
  row "cp of a file the size of the output" "$base" 1.00 "$(ratio "$base" "$floor")" \
    "${spread_of[cp]}" "${rss_of[cp]}"
  check "$name" out.tmp "$output" # written by the last run, kestravo-cli's
  seconds=${seconds_of[kestravo]}
  row "$name" "$seconds" "$(ratio "$seconds" "$base")" "$(ratio "$seconds" "$floor")" \
    "${spread_of[kestravo]}" "${rss_of[kestravo]}"
}

# tool LABEL EXPECTED COMMAND...: a row for COMMAND, which writes out.tmp; out.tmp must then be
# the same as the file EXPECTED ("-" when its format differs from all the others).
tool() {
  local label=$1 expected=$2
  shift 2
  measure out.tmp "$@"
  if [[ $expected != - ]]; then check "$label" out.tmp "$expected"; fi
  row "$label" "$seconds" "$(ratio "$seconds" "$base")" "$(ratio "$seconds" "$floor")" "$spread" "$rss"
}

section "encode of $size MiB to 76-column text ($(mib crlf76.b64) MiB)" random.bin crlf76.b64 \
  "kestravo-cli encode (CR LF)" "$cli" encode random.bin out.tmp
cpEncode=$base
floorEncode=$floor
kestravoEncode=$seconds
tool "base64 -w 76 (LF)" lf76.b64 sh -c 'exec base64 -w 76 random.bin >out.tmp'
base64Encode=$seconds
tool "openssl base64 -e (64 columns, LF)" - openssl base64 -e -in random.bin -out out.tmp
tool "python3 base64.encode (LF)" lf76.b64 python3 -c \
  'import base64, sys; base64.encode(open(sys.argv[1], "rb"), open(sys.argv[2], "wb"))' random.bin out.tmp

section "decode of 76-column CR LF text to $size MiB" crlf76.b64 random.bin \
  "kestravo-cli decode" "$cli" decode crlf76.b64 out.tmp
cpDecode=$base
floorDecode=$floor
kestravoDecode=$seconds
tool "base64 -d -i" random.bin sh -c 'exec base64 -d -i crlf76.b64 >out.tmp'
base64Decode=$seconds
tool "openssl base64 -d" random.bin openssl base64 -d -in crlf76.b64 -out out.tmp
tool "python3 base64.decode" random.bin python3 -c \
  'import base64, sys; base64.decode(open(sys.argv[1], "rb"), open(sys.argv[2], "wb"))' crlf76.b64 out.tmp

# ---- decode of other text ----
printf '%-98s %s\n' "kestravo-cli decode of other text to $size MiB" "x clean"
for variant in "lf76.b64:LF line ends, 76 columns" "cr76.b64:CR line ends, 76 columns" \
  "lf64.b64:LF line ends, 64 columns" "lf50.b64:LF line ends, 50 columns (groups across)" \
  "oneline.b64:one line, no line ends" "stray.b64:CR LF, 76 columns, a blank in each line"; do
  file=${variant%%:*}
  measure out.tmp "$cli" decode "$file" out.tmp
  check "kestravo-cli decode $file" out.tmp random.bin
  row "${variant#*:}" "$seconds" "$(ratio "$seconds" "$cpDecode")" "$(ratio "$seconds" "$floorDecode")" \
    "$spread" "$rss" "$(ratio "$seconds" "$kestravoDecode")"
done

# ---- memory ----
if ((big > 0)); then
  printf '%-42s %12s %12s\n' "kestravo-cli peak RSS (output to /dev/null)" "1 MiB input" "$big MiB input"
  head -c 1048576 random.bin >small.bin
  head -c 1048576 crlf76.b64 >small.b64
  truncate -s "${big}M" big.bin                        # sparse: zeros that cost no memory
  truncate -s "$((big * 3 / 4))M" zeros.bin
  "$cli" encode zeros.bin big.b64                      # text of about $big MiB
  rm -f zeros.bin
  peak() { # peak COMMAND...: the peak RSS in MiB
    /usr/bin/time -f %M -o rss.txt "$@" >/dev/null
    awk -v k="$(tail -n 1 rss.txt)" 'BEGIN {printf "%.1f", k / 1024}'
  }
  printf '  %-40s %8s MiB %8s MiB\n' "encode (the large input sparse)" "$(peak "$cli" encode small.bin -)" "$(peak "$cli" encode big.bin -)"
  printf '  %-40s %8s MiB %8s MiB\n' "decode (text of random bytes, of zeros)" "$(peak "$cli" decode small.b64 -)" "$(peak "$cli" decode big.b64 -)"
  rm -f big.bin big.b64
fi

# ---- the desktop program ----
if [[ -n $desktop ]]; then
  echo "the desktop program's job list, offscreen"
  XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$dir} QT_QPA_PLATFORM=offscreen "$desktop" "$dir" | sed 's/^/  /'
fi

echo "targets: encode $(ratio "$kestravoEncode" "$cpEncode") x cp (at most 1.0), $(ratio "$kestravoEncode" "$floorEncode") x the write floor (at most 1.1), $(ratio "$base64Encode" "$kestravoEncode") x faster than base64 -w 76 (at least 3.5);"
echo "         decode $(ratio "$kestravoDecode" "$cpDecode") x cp (at most 1.0), $(ratio "$kestravoDecode" "$floorDecode") x the write floor (at most 1.1), $(ratio "$base64Decode" "$kestravoDecode") x faster than base64 -d -i (at least 7)"
if ((failures > 0)); then
  echo "compare.sh: $failures conversions were not exact" >&2
  exit 1
fi
echo "every conversion checked: exact"
