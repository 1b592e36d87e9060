#!/bin/bash
# Times kestravo-cli beside cp, base64, openssl base64 and Python's base64 module on files in
# tmpfs and prints one table: the median wall time, the ratio to cp of a file the size of the
# output, and the peak resident memory. Checks on the way that every conversion is exact.
#
# Usage: bench/compare.sh [path/to/kestravo-cli]
#   SIZE_MIB  size of the random input in MiB (256)
#   RUNS      runs per row, the median is shown (5)
#   BIG_MIB   size of the sparse input for the memory rows in MiB (4096; 0 leaves them out)
#   BENCH_DIR where the files are made (/dev/shm)
set -euo pipefail

cli=$(realpath "${1:-build/release/bin/kestravo-cli}")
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
  seconds=$(printf '%s\n' "${micros[@]}" | sort -n | awk '{v[NR] = $1} END {printf "%.3f", v[int((NR + 1) / 2)] / 1e6}')
  rss=$(awk -v k="$peak" 'BEGIN {printf "%.1f", k / 1024}')
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
mib() { awk -v n="$(stat -c %s "$1")" 'BEGIN {printf "%.1f", n / 1048576}'; }

check() { # check WHAT FILE EXPECTED
  if ! cmp -s "$2" "$3"; then
    echo "MISMATCH: $1 ($2 differs from $3)" >&2
    failures=$((failures + 1))
  fi
}

row() { # row LABEL seconds ratio rss [extra]
  printf '  %-40s %8s %8s %9s MiB %s\n' "$1" "$2" "$3" "$4" "${5:-}"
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
printf '  %-40s %8s %8s %13s\n' "" "seconds" "x cp" "peak RSS"

# section TITLE FILE: starts a section whose rows are compared with cp of FILE, a file the size
# of their output.
section() {
  echo "$1"
  measure out.tmp cp "$2" out.tmp
  base=$seconds
  row "cp of a file the size of the output" "$seconds" 1.00 "$rss"
}

# tool LABEL EXPECTED COMMAND...: a row for COMMAND, which writes out.tmp; out.tmp must then be
# the same as the file EXPECTED ("-" when its format differs from all the others).
tool() {
  local label=$1 expected=$2
  shift 2
  measure out.tmp "$@"
  if [[ $expected != - ]]; then check "$label" out.tmp "$expected"; fi
  row "$label" "$seconds" "$(ratio "$seconds" "$base")" "$rss"
}

section "encode of $size MiB to 76-column text ($(mib crlf76.b64) MiB)" crlf76.b64
cpEncode=$base
tool "kestravo-cli encode (CR LF)" crlf76.b64 "$cli" encode random.bin out.tmp
kestravoEncode=$seconds
tool "base64 -w 76 (LF)" lf76.b64 sh -c 'exec base64 -w 76 random.bin >out.tmp'
base64Encode=$seconds
tool "openssl base64 -e (64 columns, LF)" - openssl base64 -e -in random.bin -out out.tmp
tool "python3 base64.encode (LF)" lf76.b64 python3 -c \
  'import base64, sys; base64.encode(open(sys.argv[1], "rb"), open(sys.argv[2], "wb"))' random.bin out.tmp

section "decode of 76-column CR LF text to $size MiB" random.bin
cpDecode=$base
tool "kestravo-cli decode" random.bin "$cli" decode crlf76.b64 out.tmp
kestravoDecode=$seconds
tool "base64 -d -i" random.bin sh -c 'exec base64 -d -i crlf76.b64 >out.tmp'
base64Decode=$seconds
tool "openssl base64 -d" random.bin openssl base64 -d -in crlf76.b64 -out out.tmp
tool "python3 base64.decode" random.bin python3 -c \
  'import base64, sys; base64.decode(open(sys.argv[1], "rb"), open(sys.argv[2], "wb"))' crlf76.b64 out.tmp

# ---- decode of other text ----
printf '%-75s %s\n' "kestravo-cli decode of other text to $size MiB" "x clean"
for variant in "lf76.b64:LF line ends, 76 columns" "cr76.b64:CR line ends, 76 columns" \
  "lf64.b64:LF line ends, 64 columns" "lf50.b64:LF line ends, 50 columns (groups across)" \
  "oneline.b64:one line, no line ends" "stray.b64:CR LF, 76 columns, a blank in each line"; do
  file=${variant%%:*}
  measure out.tmp "$cli" decode "$file" out.tmp
  check "kestravo-cli decode $file" out.tmp random.bin
  row "${variant#*:}" "$seconds" "$(ratio "$seconds" "$cpDecode")" "$rss" "$(ratio "$seconds" "$kestravoDecode")"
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

echo "targets: encode $(ratio "$kestravoEncode" "$cpEncode") x cp (at most 1.25), $(ratio "$base64Encode" "$kestravoEncode") x faster than base64 -w 76 (at least 3.5);"
echo "         decode $(ratio "$kestravoDecode" "$cpDecode") x cp (at most 1.5), $(ratio "$base64Decode" "$kestravoDecode") x faster than base64 -d -i (at least 7)"
if ((failures > 0)); then
  echo "compare.sh: $failures conversions were not exact" >&2
  exit 1
fi
echo "every conversion checked: exact"
