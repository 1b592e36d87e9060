#!/bin/bash
# Times kestravo-cli beside the floors, cp, base64, openssl base64 and Python's base64 module and
# prints one table a section: the median wall time, the ratio to cp of a file the size of the
# output and to the write floor (only writing that many bytes), the spread of the runs, and the
# peak resident memory. The rows of a section run in turn, round after round, so that they meet
# the same load. The sections: encode and decode of 76-column CR LF text beside the other tools;
# every layout of text, encoded (where kestravo-cli writes it) and decoded, each beside its floor;
# the same on a disk beside a floor that writes and syncs; the same again with stress-ng keeping
# every core busy; small files (one 4 KiB file, a thousand in a row) beside coreutils base64;
# memory; the desktop program's job list. Every layout runs beside cp of a file its output's size
# as well, and again at 2 GiB (the MIME layout, both ways, and one desktop job beside one
# kestravo-cli run). Each section says the load average it met; a second kestravo-cli (BEFORE_CLI)
# runs interleaved beside every kestravo-cli row, so a change is measured under the same load.
# Last, each target with its figure. Checks on the way that every conversion is exact.
#
# Usage: bench/compare.sh [path/to/kestravo-cli [path/to/desktop_jobs_bench]]
#   SIZE_MIB  size of the random input in MiB (256)
#   RUNS      runs per row, the median is shown (5)
#   BIG_MIB   size of the sparse input for the memory rows in MiB (4096; 0 leaves them out)
#   BENCH_DIR where the files are made (/dev/shm)
#   DISK_DIR  a directory on a disk for the disk rows (/var/tmp; empty leaves them out)
#   BUSY      1 runs the busy rows beside stress-ng --cpu N, N the cores (1; 0 leaves them out)
#   LARGE_MIB size of the input of the 2 GiB rows in MiB (2048; 0 leaves them out)
#   BEFORE_CLI another kestravo-cli, such as the build before a change, timed beside each row
set -euo pipefail

cli=$(realpath "${1:-build/release/bin/kestravo-cli}")
desktop=${2:-$(dirname "$cli")/desktop_jobs_bench}
[[ -x $desktop ]] && desktop=$(realpath "$desktop") || desktop=
size=${SIZE_MIB:-256}
runs=${RUNS:-5}
big=${BIG_MIB:-4096}
large=${LARGE_MIB:-2048}
before=${BEFORE_CLI:+$(realpath "$BEFORE_CLI")}
for tool in /usr/bin/time base64 openssl python3 "$cli"; do
  command -v "$tool" >/dev/null || { echo "compare.sh: $tool is missing" >&2; exit 2; }
done

dir=$(mktemp -d "${BENCH_DIR:-/dev/shm}/kestravo-bench.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cd "$dir"
failures=0

# timed COMMAND...: runs COMMAND and leaves in timed.txt, beside timed.py whatever the current
# folder, its wall time and its CPU time (user and system, all its threads and children) in
# microseconds and its peak RSS in KiB. The clock starts at the fork and stops at the wait, so the
# runner's own start is not counted; GNU time between them measures the peak RSS of COMMAND
# alone, not of a copy of the runner.
cat >timed.py <<'PYTHON'
import os, sys, time
here = os.path.dirname(os.path.abspath(__file__))
start = time.perf_counter_ns()
pid = os.fork()
if pid == 0:
    try:
        os.execv("/usr/bin/time", ["time", "-f", "%M", "-o", os.path.join(here, "rss.txt")] + sys.argv[1:])
    finally:
        os._exit(127)
_, status, usage = os.wait4(pid, 0)
wall = (time.perf_counter_ns() - start) // 1000
with open(os.path.join(here, "rss.txt")) as rss:
    kib = rss.read().split()[-1]
with open(os.path.join(here, "timed.txt"), "w") as out:
    print(wall, round((usage.ru_utime + usage.ru_stime) * 1e6), kib, file=out)
sys.exit(os.waitstatus_to_exitcode(status))
PYTHON
timed() { python3 "$dir/timed.py" "$@"; }

# measure OUT CMD...: runs CMD $runs times, removing OUT before each run; sets `seconds` to the
# median wall time, `spread` to the fastest and slowest, `cpu` to the median CPU time and `rss` to
# the largest peak RSS in MiB.
measure() {
  local out=$1 i wall used kib
  shift
  local -a wallTimes=() cpuTimes=()
  local peak=0
  for ((i = 0; i < runs; i++)); do
    rm -f "$out"
    timed "$@"
    read -r wall used kib <"$dir/timed.txt"
    wallTimes+=("$wall")
    cpuTimes+=("$used")
    ((kib > peak)) && peak=$kib
  done
  summarize "${wallTimes[@]}"
  cpu=$(median "${cpuTimes[@]}")
  rss=$(awk -v k="$peak" 'BEGIN {printf "%.1f", k / 1024}')
}

# summarize MICROSECONDS...: sets `seconds` to the median and `spread` to "fastest-slowest".
summarize() {
  read -r seconds spread < <(printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1}
    END {printf "%.3f %.3f-%.3f\n", v[int((NR + 1) / 2)] / 1e6, v[1] / 1e6, v[NR] / 1e6}')
}

# median MICROSECONDS...: the median in seconds.
median() {
  printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {printf "%.3f", v[int((NR + 1) / 2)] / 1e6}'
}

# together OUT NAME...: runs the commands in the arrays run_NAME in turn, $runs rounds, removing
# OUT before each run; sets seconds_of[NAME], spread_of[NAME], cpu_of[NAME] and rss_of[NAME] as
# measure does.
declare -A seconds_of spread_of cpu_of rss_of
together() {
  local out=$1 i name wall used kib
  shift
  local -A walls=() cpus=() peak=()
  for ((i = 0; i < runs; i++)); do
    for name in "$@"; do
      local -n command=run_$name
      rm -f "$out"
      timed "${command[@]}"
      read -r wall used kib <"$dir/timed.txt"
      walls[$name]+="$wall "
      cpus[$name]+="$used "
      ((kib > ${peak[$name]:-0})) && peak[$name]=$kib
    done
  done
  for name in "$@"; do
    # shellcheck disable=SC2086 # the list of times splits into its numbers
    summarize ${walls[$name]}
    seconds_of[$name]=$seconds
    spread_of[$name]=$spread
    # shellcheck disable=SC2086
    cpu_of[$name]=$(median ${cpus[$name]})
    rss_of[$name]=$(awk -v k="${peak[$name]}" 'BEGIN {printf "%.1f", k / 1024}')
  done
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
loadavg() { cut -d ' ' -f 1-3 /proc/loadavg; }

# older NAME...: when BEFORE_CLI is given, makes run_old_NAME the command of run_NAME with
# BEFORE_CLI in place of kestravo-cli and adds old_NAME to `extra`, the names to time beside.
extra=()
older() {
  local name
  for name in "$@"; do
    [[ -n $before ]] || return 0
    local -n command=run_$name copy=run_old_$name
    # shellcheck disable=SC2034 # run by together
    copy=("$before" "${command[@]:1}")
    unset -n command copy
    extra+=("old_$name")
  done
}

# beside NAME LABEL FLOOR BASE: the row of the BEFORE_CLI run timed beside NAME, with its ratio to
# FLOOR and to BASE (cp), and its CPU time; nothing without BEFORE_CLI.
beside() {
  [[ -n $before ]] || return 0
  local name=old_$1
  row "  before: $2" "${seconds_of[$name]}" "${4:+$(ratio "${seconds_of[$name]}" "${4:-1}")}" \
    "$(ratio "${seconds_of[$name]}" "$3")" "${spread_of[$name]}" "${cpu_of[$name]}" "${rss_of[$name]}"
}
mib() { awk -v n="$(stat -c %s "$1")" 'BEGIN {printf "%.1f", n / 1048576}'; }

check() { # check WHAT FILE EXPECTED
  if ! cmp -s "$2" "$3"; then
    echo "MISMATCH: $1 ($2 differs from $3)" >&2
    failures=$((failures + 1))
  fi
}

row() { # row LABEL seconds x-cp x-floor spread cpu rss [extra]; a cpu or rss of "-" is left out
  local cpu=$6 rss="$7 MiB"
  [[ $6 == - ]] && cpu=
  [[ $7 == - ]] && rss=
  printf '  %-48s %8s %6s %7s %13s %7s %11s %s\n' "$1" "$2" "$3" "$4" "$5" "$cpu" "$rss" "${8:-}"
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
echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores; kernel $(uname -r); load average $(loadavg)"
[[ -n $before ]] && echo "before: $before, timed beside every kestravo-cli row"
printf '  %-48s %8s %6s %7s %13s %7s %11s\n' "" "seconds" "x cp" "x floor" "spread" "CPU s" "peak RSS"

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
  extra=()
  older kestravo
  together out.tmp write read cp kestravo "${extra[@]}"
  base=${seconds_of[cp]}
  floor=${seconds_of[write]}
  row "write only ($(mib "$output") MiB from /dev/zero)" "$floor" "$(ratio "$floor" "$base")" 1.00 \
    "${spread_of[write]}" "${cpu_of[write]}" "${rss_of[write]}"
  row "read only (the input, to /dev/null)" "${seconds_of[read]}" \
    "$(ratio "${seconds_of[read]}" "$base")" "$(ratio "${seconds_of[read]}" "$floor")" \
    "${spread_of[read]}" "${cpu_of[read]}" "${rss_of[read]}"
  row "cp of a file the size of the output" "$base" 1.00 "$(ratio "$base" "$floor")" \
    "${spread_of[cp]}" "${cpu_of[cp]}" "${rss_of[cp]}"
  check "$name" out.tmp "$output" # written by the last run, kestravo-cli's
  seconds=${seconds_of[kestravo]}
  row "$name" "$seconds" "$(ratio "$seconds" "$base")" "$(ratio "$seconds" "$floor")" \
    "${spread_of[kestravo]}" "${cpu_of[kestravo]}" "${rss_of[kestravo]}"
  beside kestravo "$name" "$floor" "$base"
  echo "  (load average $(loadavg))"
}

# tool LABEL EXPECTED COMMAND...: a row for COMMAND, which writes out.tmp; out.tmp must then be
# the same as the file EXPECTED ("-" when its format differs from all the others).
tool() {
  local label=$1 expected=$2
  shift 2
  measure out.tmp "$@"
  if [[ $expected != - ]]; then check "$label" out.tmp "$expected"; fi
  row "$label" "$seconds" "$(ratio "$seconds" "$base")" "$(ratio "$seconds" "$floor")" "$spread" "$cpu" "$rss"
}

section "encode of $size MiB to 76-column text ($(mib crlf76.b64) MiB)" random.bin crlf76.b64 \
  "kestravo-cli encode (CR LF)" "$cli" encode random.bin out.tmp
cpEncode=$base
kestravoEncode=$seconds
tool "base64 -w 76 (LF)" lf76.b64 sh -c 'exec base64 -w 76 random.bin >out.tmp'
base64Encode=$seconds
tool "openssl base64 -e (64 columns, LF)" - openssl base64 -e -in random.bin -out out.tmp
tool "python3 base64.encode (LF)" lf76.b64 python3 -c \
  'import base64, sys; base64.encode(open(sys.argv[1], "rb"), open(sys.argv[2], "wb"))' random.bin out.tmp

section "decode of 76-column CR LF text to $size MiB" crlf76.b64 random.bin \
  "kestravo-cli decode" "$cli" decode crlf76.b64 out.tmp
cpDecode=$base
kestravoDecode=$seconds
tool "base64 -d -i" random.bin sh -c 'exec base64 -d -i crlf76.b64 >out.tmp'
base64Decode=$seconds
tool "openssl base64 -d" random.bin openssl base64 -d -in crlf76.b64 -out out.tmp
tool "python3 base64.decode" random.bin python3 -c \
  'import base64, sys; base64.decode(open(sys.argv[1], "rb"), open(sys.argv[2], "wb"))' crlf76.b64 out.tmp

# ---- every layout ----
# The layouts of text: the file, the encode options that write it ("-" where kestravo-cli writes
# no such text), and the name.
layouts=(
  "crlf76.b64::CR LF, 76 columns"
  "lf76.b64:--lf:LF, 76 columns"
  "lf64.b64:--lf -w 64:LF, 64 columns"
  "oneline.b64:-w 0:one line"
  "cr76.b64:-:CR only, 76 columns"
  "lf50.b64:--lf -w 50:LF, 50 columns (groups across line ends)"
  "stray.b64:-:CR LF, 76 columns, a blank in each line"
)
head -c 4096 random.bin >tiny.bin
# writes OPTIONS: whether kestravo-cli knows the encode options (a later version may add them).
writes() {
  # shellcheck disable=SC2086 # the options split into words
  [[ $1 != - ]] && "$cli" encode $1 tiny.bin - >/dev/null 2>&1
}
declare -A ratio_of # each kestravo-cli row's ratio to its floor, for the targets
declare -A cpu_of_target old_cpu_of_target # and its CPU time, and BEFORE_CLI's beside it
echo "every layout: kestravo-cli encode (where it writes the layout) and decode, each beside its floor"
names=()
for ((n = 0; n < ${#layouts[@]}; n++)); do
  IFS=: read -r file options label <<<"${layouts[n]}"
  if ! writes "$options"; then
    [[ $options == - ]] || echo "  (kestravo-cli encode takes no $options: that row is left out)"
    continue
  fi
  # shellcheck disable=SC2086
  "$cli" encode $options random.bin "enc$n.b64"
  "$cli" decode "enc$n.b64" out.tmp
  check "kestravo-cli encode $options, decoded again" out.tmp random.bin
  declare -n floorRun=run_floor$n encodeRun=run_enc$n
  # shellcheck disable=SC2034 # run by together
  floorRun=(dd if=/dev/zero of=out.tmp bs=1M count="$(stat -c %s "enc$n.b64")" iflag=count_bytes status=none)
  # shellcheck disable=SC2034,SC2206 # the options split into words
  encodeRun=("$cli" encode $options random.bin out.tmp)
  declare -n copyRun=run_cp$n
  # shellcheck disable=SC2034 # run by together
  copyRun=(cp "enc$n.b64" out.tmp)
  unset -n floorRun encodeRun copyRun
  names+=("floor$n" "cp$n" "enc$n")
  extra=()
  older "enc$n"
  names+=("${extra[@]}")
done
together out.tmp "${names[@]}"
for name in "${names[@]}"; do
  n=${name//[^0-9]/}
  IFS=: read -r file options label <<<"${layouts[n]}"
  if [[ $name == floor* ]]; then
    row "write only, $(mib "enc$n.b64") MiB" "${seconds_of[$name]}" "" 1.00 "${spread_of[$name]}" "${cpu_of[$name]}" "${rss_of[$name]}"
  elif [[ $name == cp* ]]; then
    row "cp of a file that size" "${seconds_of[$name]}" 1.00 "$(ratio "${seconds_of[$name]}" "${seconds_of[floor$n]}")" \
      "${spread_of[$name]}" "${cpu_of[$name]}" "${rss_of[$name]}"
  elif [[ $name == enc* ]]; then
    label=${label% (*} # the name without its remark
    ratio_of["encode $label"]=$(ratio "${seconds_of[$name]}" "${seconds_of[floor$n]}")
    cpu_of_target["encode $label"]=${cpu_of[$name]}
    row "encode ${options:-(no option)}: $label" "${seconds_of[$name]}" \
      "$(ratio "${seconds_of[$name]}" "${seconds_of[cp$n]}")" "${ratio_of["encode $label"]}" \
      "${spread_of[$name]}" "${cpu_of[$name]}" "${rss_of[$name]}"
  else
    old_cpu_of_target["encode ${label% (*}"]=${cpu_of[$name]}
    beside "enc$n" "encode ${options:-(no option)}" "${seconds_of[floor$n]}" "${seconds_of[cp$n]}"
  fi
  [[ $name == old* ]] && rm -f "enc$n.b64"
  [[ -z $before && $name == enc* ]] && rm -f "enc$n.b64"
done
echo "  (load average $(loadavg))"

# shellcheck disable=SC2034 # run by together
run_floor=(dd if=/dev/zero of=out.tmp bs=1M count="$(stat -c %s random.bin)" iflag=count_bytes status=none)
# shellcheck disable=SC2034 # run by together
run_cpdec=(cp random.bin out.tmp)
names=(floor cpdec)
for ((n = 0; n < ${#layouts[@]}; n++)); do
  IFS=: read -r file options label <<<"${layouts[n]}"
  declare -n decodeRun=run_dec$n
  # shellcheck disable=SC2034 # run by together
  decodeRun=("$cli" decode "$file" out.tmp)
  unset -n decodeRun
  names+=("dec$n")
  extra=()
  older "dec$n"
  names+=("${extra[@]}")
done
together out.tmp "${names[@]}"
row "write only, $(mib random.bin) MiB" "${seconds_of[floor]}" "" 1.00 "${spread_of[floor]}" "${cpu_of[floor]}" "${rss_of[floor]}"
row "cp of a file that size" "${seconds_of[cpdec]}" 1.00 "$(ratio "${seconds_of[cpdec]}" "${seconds_of[floor]}")" \
  "${spread_of[cpdec]}" "${cpu_of[cpdec]}" "${rss_of[cpdec]}"
for ((n = 0; n < ${#layouts[@]}; n++)); do
  IFS=: read -r file options label <<<"${layouts[n]}"
  "$cli" decode "$file" out.tmp
  check "kestravo-cli decode $file" out.tmp random.bin
  ratio_of["decode $label"]=$(ratio "${seconds_of[dec$n]}" "${seconds_of[floor]}")
  cpu_of_target["decode $label"]=${cpu_of[dec$n]}
  [[ -n $before ]] && old_cpu_of_target["decode $label"]=${cpu_of[old_dec$n]}
  row "decode: $label" "${seconds_of[dec$n]}" "$(ratio "${seconds_of[dec$n]}" "${seconds_of[cpdec]}")" \
    "${ratio_of["decode $label"]}" "${spread_of[dec$n]}" "${cpu_of[dec$n]}" "${rss_of[dec$n]}"
  beside "dec$n" "decode: ${label% (*}" "${seconds_of[floor]}" "${seconds_of[cpdec]}"
done
echo "  (load average $(loadavg))"

# ---- 2 GiB ----
# The MIME layout both ways at a size where the page cache, not the caches of the processor,
# holds the files; left out where the folder has not the room for the input, its text and an
# output.
if ((large > 0)) && (($(df --output=avail -k . | tail -n 1) > large * 1024 * 4)); then
  echo "$large MiB, 76 columns CR LF (load average $(loadavg))"
  head -c $((large * 1048576)) /dev/urandom >large.bin
  "$cli" encode large.bin large.b64
  # shellcheck disable=SC2034 # run by together
  {
    run_lfloorenc=(dd if=/dev/zero of=out.tmp bs=1M count="$(stat -c %s large.b64)" iflag=count_bytes status=none)
    run_lcpenc=(cp large.b64 out.tmp)
    run_lenc=("$cli" encode large.bin out.tmp)
    run_lfloordec=(dd if=/dev/zero of=out.tmp bs=1M count="$(stat -c %s large.bin)" iflag=count_bytes status=none)
    run_lcpdec=(cp large.bin out.tmp)
    run_ldec=("$cli" decode large.b64 out.tmp)
  }
  extra=()
  older lenc ldec
  together out.tmp lfloorenc lcpenc lenc lfloordec lcpdec ldec "${extra[@]}"
  check "kestravo-cli decode of $large MiB" out.tmp large.bin
  row "write only, $(mib large.b64) MiB" "${seconds_of[lfloorenc]}" "" 1.00 "${spread_of[lfloorenc]}" "${cpu_of[lfloorenc]}" "${rss_of[lfloorenc]}"
  row "cp of a file that size" "${seconds_of[lcpenc]}" 1.00 "$(ratio "${seconds_of[lcpenc]}" "${seconds_of[lfloorenc]}")" "${spread_of[lcpenc]}" "${cpu_of[lcpenc]}" "${rss_of[lcpenc]}"
  ratio_of["encode $large MiB"]=$(ratio "${seconds_of[lenc]}" "${seconds_of[lfloorenc]}")
  row "encode" "${seconds_of[lenc]}" "$(ratio "${seconds_of[lenc]}" "${seconds_of[lcpenc]}")" "${ratio_of["encode $large MiB"]}" "${spread_of[lenc]}" "${cpu_of[lenc]}" "${rss_of[lenc]}"
  beside lenc "encode" "${seconds_of[lfloorenc]}" "${seconds_of[lcpenc]}"
  row "write only, $(mib large.bin) MiB" "${seconds_of[lfloordec]}" "" 1.00 "${spread_of[lfloordec]}" "${cpu_of[lfloordec]}" "${rss_of[lfloordec]}"
  row "cp of a file that size" "${seconds_of[lcpdec]}" 1.00 "$(ratio "${seconds_of[lcpdec]}" "${seconds_of[lfloordec]}")" "${spread_of[lcpdec]}" "${cpu_of[lcpdec]}" "${rss_of[lcpdec]}"
  ratio_of["decode $large MiB"]=$(ratio "${seconds_of[ldec]}" "${seconds_of[lfloordec]}")
  row "decode" "${seconds_of[ldec]}" "$(ratio "${seconds_of[ldec]}" "${seconds_of[lcpdec]}")" "${ratio_of["decode $large MiB"]}" "${spread_of[ldec]}" "${cpu_of[ldec]}" "${rss_of[ldec]}"
  beside ldec "decode" "${seconds_of[lfloordec]}" "${seconds_of[lcpdec]}"
  peak_rss_large=${rss_of[lenc]}
  echo "  (load average $(loadavg))"
  if [[ -n $desktop ]]; then
    echo "  the same encode as one desktop job, beside kestravo-cli's median above (${seconds_of[lenc]} s):"
    XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$dir} QT_QPA_PLATFORM=offscreen KESTRAVO_BENCH_JOBS=1 \
      KESTRAVO_BENCH_ROUNDS=$runs "$desktop" "$dir" "$dir/large.bin" | sed -n 's/^one desktop job/  one desktop job/p'
  fi
  rm -f large.bin large.b64 out.tmp
fi

# ---- threads ----
if command -v strace >/dev/null; then
  strace -f -qq -e trace=clone,clone3 -o threads.txt "$cli" encode random.bin out.tmp
  echo "threads: kestravo-cli encode of $size MiB into a file ran on $(($(grep -c 'clone' threads.txt) + 1)) (at most 4, fewer on a machine with fewer cores; KESTRAVO_THREADS=${KESTRAVO_THREADS:-unset})"
  rm -f threads.txt out.tmp
fi

# ---- a disk ----
# On a disk the output is flushed before it is put in place, so the floor writes and syncs.
disk=${DISK_DIR-/var/tmp}
if [[ -n $disk ]]; then
  here=$(mktemp -d "$disk/kestravo-bench.XXXXXX")
  trap 'rm -rf "$dir" "$here"' EXIT
  cp random.bin crlf76.b64 "$here"
  (
    cd "$here"
    # shellcheck disable=SC2034 # run by together
    run_syncenc=(dd if=/dev/zero of=out.tmp bs=1M count="$(stat -c %s crlf76.b64)" iflag=count_bytes conv=fsync status=none)
    # shellcheck disable=SC2034
    run_enc=("$cli" encode random.bin out.tmp)
    # shellcheck disable=SC2034
    run_syncdec=(dd if=/dev/zero of=out.tmp bs=1M count="$(stat -c %s random.bin)" iflag=count_bytes conv=fsync status=none)
    # shellcheck disable=SC2034
    run_dec=("$cli" decode crlf76.b64 out.tmp)
    extra=()
    older enc dec
    together out.tmp syncenc enc syncdec dec "${extra[@]}"
    echo "on a disk ($(df --output=fstype . | tail -n 1), $disk): the floor writes the output's size and syncs it"
    row "write and sync, $(mib crlf76.b64) MiB" "${seconds_of[syncenc]}" "" 1.00 "${spread_of[syncenc]}" "${cpu_of[syncenc]}" "${rss_of[syncenc]}"
    row "encode, 76 columns CR LF" "${seconds_of[enc]}" "" "$(ratio "${seconds_of[enc]}" "${seconds_of[syncenc]}")" \
      "${spread_of[enc]}" "${cpu_of[enc]}" "${rss_of[enc]}"
    beside enc "encode" "${seconds_of[syncenc]}"
    row "write and sync, $(mib random.bin) MiB" "${seconds_of[syncdec]}" "" 1.00 "${spread_of[syncdec]}" "${cpu_of[syncdec]}" "${rss_of[syncdec]}"
    row "decode of 76-column CR LF text" "${seconds_of[dec]}" "" "$(ratio "${seconds_of[dec]}" "${seconds_of[syncdec]}")" \
      "${spread_of[dec]}" "${cpu_of[dec]}" "${rss_of[dec]}"
    beside dec "decode" "${seconds_of[syncdec]}"
    echo "  (load average $(loadavg))"
    printf '%s %s\n' "$(ratio "${seconds_of[enc]}" "${seconds_of[syncenc]}")" \
      "$(ratio "${seconds_of[dec]}" "${seconds_of[syncdec]}")" >disk.txt
  )
  read -r diskEncode diskDecode <"$here/disk.txt"
  ratio_of["disk encode"]=$diskEncode
  ratio_of["disk decode"]=$diskDecode
  rm -rf "$here"
fi

# ---- a busy machine ----
if [[ ${BUSY:-1} != 0 ]] && command -v stress-ng >/dev/null; then
  stress-ng --cpu "$(nproc)" --timeout 600s >/dev/null 2>&1 &
  stress=$!
  trap 'kill "$stress" 2>/dev/null; rm -rf "$dir"' EXIT
  sleep 1
  # shellcheck disable=SC2034 # run by together
  run_busyfloorenc=(dd if=/dev/zero of=out.tmp bs=1M count="$(stat -c %s crlf76.b64)" iflag=count_bytes status=none)
  # shellcheck disable=SC2034
  run_busyenc=("$cli" encode random.bin out.tmp)
  # shellcheck disable=SC2034
  run_busyfloordec=(dd if=/dev/zero of=out.tmp bs=1M count="$(stat -c %s random.bin)" iflag=count_bytes status=none)
  # shellcheck disable=SC2034
  run_busydec=("$cli" decode crlf76.b64 out.tmp)
  extra=()
  older busyenc busydec
  together out.tmp busyfloorenc busyenc busyfloordec busydec "${extra[@]}"
  kill "$stress"
  wait "$stress" 2>/dev/null || true
  trap 'rm -rf "$dir"' EXIT
  echo "a busy machine: stress-ng --cpu $(nproc) beside every run"
  row "write only, $(mib crlf76.b64) MiB" "${seconds_of[busyfloorenc]}" "" 1.00 "${spread_of[busyfloorenc]}" "${cpu_of[busyfloorenc]}" "${rss_of[busyfloorenc]}"
  ratio_of["busy encode"]=$(ratio "${seconds_of[busyenc]}" "${seconds_of[busyfloorenc]}")
  row "encode, 76 columns CR LF" "${seconds_of[busyenc]}" "" "${ratio_of["busy encode"]}" "${spread_of[busyenc]}" "${cpu_of[busyenc]}" "${rss_of[busyenc]}"
  beside busyenc "encode" "${seconds_of[busyfloorenc]}"
  row "write only, $(mib random.bin) MiB" "${seconds_of[busyfloordec]}" "" 1.00 "${spread_of[busyfloordec]}" "${cpu_of[busyfloordec]}" "${rss_of[busyfloordec]}"
  ratio_of["busy decode"]=$(ratio "${seconds_of[busydec]}" "${seconds_of[busyfloordec]}")
  row "decode of 76-column CR LF text" "${seconds_of[busydec]}" "" "${ratio_of["busy decode"]}" "${spread_of[busydec]}" "${cpu_of[busydec]}" "${rss_of[busydec]}"
  beside busydec "decode" "${seconds_of[busyfloordec]}"
  echo "  (load average $(loadavg), stress-ng included)"
fi

# ---- small files ----
# One process is timed by hyperfine without a shell, its output to a file (base64's standard
# output, kestravo-cli's file of its own); a thousand in a row by a loop of bash, the same for both
# tools.
echo "small files: 4 KiB of random bytes, beside coreutils base64 (x base64)"
base64 -w 76 tiny.bin | sed 's/$/\r/' >tiny.b64
mkdir many
for ((i = 0; i < 1000; i++)); do
  head -c 4096 /dev/urandom >"many/$i.bin"
  "$cli" encode "many/$i.bin" "many/$i.b64"
done
if command -v hyperfine >/dev/null; then
  extra=()
  [[ -n $before ]] && extra=("$before encode tiny.bin tiny.out" "$before decode tiny.b64 tiny.out")
  hyperfine -N -w 20 -r $((runs * 60)) --output=./out.tmp --export-json one.json \
    "base64 -w 76 tiny.bin" "$cli encode tiny.bin tiny.out" \
    "base64 -d -i tiny.b64" "$cli decode tiny.b64 tiny.out" "${extra[@]}" >/dev/null 2>hyperfine.txt ||
    { cat hyperfine.txt >&2; exit 1; }
  # median fastest slowest CPU (the mean of user and system), a line a command
  python3 -c '
import json, statistics, sys
for r in json.load(open(sys.argv[1]))["results"]:
    t = sorted(r["times"])
    print(statistics.median(t), t[0], t[-1], r["user"] + r["system"])' one.json >one.txt
  {
    read -r b64enc b64encLow b64encHigh b64encCpu
    read -r kesenc kesencLow kesencHigh kesencCpu
    read -r b64dec b64decLow b64decHigh b64decCpu
    read -r kesdec kesdecLow kesdecHigh kesdecCpu
    read -r oldenc oldencLow oldencHigh oldencCpu || true
    read -r olddec olddecLow olddecHigh olddecCpu || true
  } <one.txt
  ms() { awk -v s="$1" 'BEGIN {printf "%.3f", s * 1000}'; }
  printf '  %-48s %8s %6s %7s %13s %7s\n' "one process (milliseconds)" "ms" "" "x base64" "spread" "CPU ms"
  row "base64 -w 76" "$(ms "$b64enc")" "" 1.00 "$(ms "$b64encLow")-$(ms "$b64encHigh")" "$(ms "$b64encCpu")" "-"
  ratio_of["one 4 KiB encode"]=$(ratio "$kesenc" "$b64enc")
  row "kestravo-cli encode" "$(ms "$kesenc")" "" "${ratio_of["one 4 KiB encode"]}" "$(ms "$kesencLow")-$(ms "$kesencHigh")" "$(ms "$kesencCpu")" "-"
  row "base64 -d -i" "$(ms "$b64dec")" "" 1.00 "$(ms "$b64decLow")-$(ms "$b64decHigh")" "$(ms "$b64decCpu")" "-"
  ratio_of["one 4 KiB decode"]=$(ratio "$kesdec" "$b64dec")
  row "kestravo-cli decode" "$(ms "$kesdec")" "" "${ratio_of["one 4 KiB decode"]}" "$(ms "$kesdecLow")-$(ms "$kesdecHigh")" "$(ms "$kesdecCpu")" "-"
  if [[ -n $before ]]; then
    row "  before: encode" "$(ms "$oldenc")" "" "$(ratio "$oldenc" "$b64enc")" "$(ms "$oldencLow")-$(ms "$oldencHigh")" "$(ms "$oldencCpu")" "-"
    row "  before: decode" "$(ms "$olddec")" "" "$(ratio "$olddec" "$b64dec")" "$(ms "$olddecLow")-$(ms "$olddecHigh")" "$(ms "$olddecCpu")" "-"
  fi
else
  echo "  (hyperfine is missing: no row for one process)"
fi
# The system calls of one 4 KiB encode into a named file that exists, and of base64's.
if command -v strace >/dev/null; then
  calls() { strace -f -c -o calls.txt "$@" >/dev/null && awk '$NF == "total" {print $(NF - 2)}' calls.txt | sed 's/^ *//'; }
  kesCalls=$(calls "$cli" encode tiny.bin tiny.out)
  b64Calls=$(calls sh -c 'exec base64 -w 76 tiny.bin >tiny.out')
  echo "  system calls of one 4 KiB encode into a file: kestravo-cli $kesCalls, base64 $b64Calls (sh's exec counted)${before:+, before $(calls "$before" encode tiny.bin tiny.out)}"
  callsKestravo=$kesCalls
  rm -f calls.txt
fi
# shellcheck disable=SC2016,SC2034 # expanded by the loop's own bash; run by together
{
  run_b64many=(bash -c 'for ((i = 0; i < 1000; i++)); do base64 -w 76 many/$i.bin >many/$i.out; done')
  run_kesmany=(bash -c 'for ((i = 0; i < 1000; i++)); do "$0" encode many/$i.bin many/$i.out; done' "$cli")
  run_b64manyd=(bash -c 'for ((i = 0; i < 1000; i++)); do base64 -d -i many/$i.b64 >many/$i.out; done')
  run_kesmanyd=(bash -c 'for ((i = 0; i < 1000; i++)); do "$0" decode many/$i.b64 many/$i.out; done' "$cli")
}
# shellcheck disable=SC2016,SC2034
if [[ -n $before ]]; then
  run_oldmany=(bash -c 'for ((i = 0; i < 1000; i++)); do "$0" encode many/$i.bin many/$i.out; done' "$before")
  run_oldmanyd=(bash -c 'for ((i = 0; i < 1000; i++)); do "$0" decode many/$i.b64 many/$i.out; done' "$before")
fi
extra=()
[[ -n $before ]] && extra=(oldmany oldmanyd)
together out.tmp b64many kesmany b64manyd kesmanyd "${extra[@]}"
printf '  %-48s %8s %6s %7s %13s\n' "a thousand in a row (seconds)" "" "" "x base64" ""
row "base64 -w 76" "${seconds_of[b64many]}" "" 1.00 "${spread_of[b64many]}" "${cpu_of[b64many]}" "${rss_of[b64many]}"
ratio_of["1000 x 4 KiB encode"]=$(ratio "${seconds_of[kesmany]}" "${seconds_of[b64many]}")
row "kestravo-cli encode" "${seconds_of[kesmany]}" "" "${ratio_of["1000 x 4 KiB encode"]}" "${spread_of[kesmany]}" "${cpu_of[kesmany]}" "${rss_of[kesmany]}"
row "base64 -d -i" "${seconds_of[b64manyd]}" "" 1.00 "${spread_of[b64manyd]}" "${cpu_of[b64manyd]}" "${rss_of[b64manyd]}"
ratio_of["1000 x 4 KiB decode"]=$(ratio "${seconds_of[kesmanyd]}" "${seconds_of[b64manyd]}")
row "kestravo-cli decode" "${seconds_of[kesmanyd]}" "" "${ratio_of["1000 x 4 KiB decode"]}" "${spread_of[kesmanyd]}" "${cpu_of[kesmanyd]}" "${rss_of[kesmanyd]}"
if [[ -n $before ]]; then
  row "  before: encode" "${seconds_of[oldmany]}" "" "$(ratio "${seconds_of[oldmany]}" "${seconds_of[b64many]}")" "${spread_of[oldmany]}" "${cpu_of[oldmany]}" "${rss_of[oldmany]}"
  row "  before: decode" "${seconds_of[oldmanyd]}" "" "$(ratio "${seconds_of[oldmanyd]}" "${seconds_of[b64manyd]}")" "${spread_of[oldmanyd]}" "${cpu_of[oldmanyd]}" "${rss_of[oldmanyd]}"
fi
echo "  (load average $(loadavg))"
check "kestravo-cli decode of a small file" many/7.out many/7.bin
rm -rf many

# ---- memory ----
if ((big > 0)); then
  printf '%-50s %12s %12s\n' "kestravo-cli peak RSS (output to /dev/null)" "1 MiB input" "$big MiB input"
  head -c 1048576 random.bin >small.bin
  head -c 1048576 crlf76.b64 >small.b64
  truncate -s "${big}M" big.bin                        # sparse: zeros that cost no memory
  truncate -s "$((big * 3 / 4))M" zeros.bin
  "$cli" encode zeros.bin big.b64                      # text of about $big MiB
  rm -f zeros.bin
  peak() { # peak COMMAND...: the peak RSS in MiB
    timed "$@" >/dev/null
    awk '{printf "%.1f", $3 / 1024}' "$dir/timed.txt"
  }
  printf '  %-48s %8s MiB %8s MiB\n' "encode (the large input sparse)" "$(peak "$cli" encode small.bin -)" "$(peak "$cli" encode big.bin -)"
  printf '  %-48s %8s MiB %8s MiB\n' "decode (text of random bytes, of zeros)" "$(peak "$cli" decode small.b64 -)" "$(peak "$cli" decode big.b64 -)"
  # Into a file, where a large input takes several threads and the output's pages are mapped.
  if [[ -n ${DISK_DIR-/var/tmp} ]]; then
    into=$(mktemp -d "${DISK_DIR-/var/tmp}/kestravo-bench.XXXXXX")
    encodeRss=$(peak "$cli" encode big.bin "$into/out")
    rm -f "$into/out"
    decodeRss=$(peak "$cli" decode big.b64 "$into/out")
    rm -rf "$into"
    printf '  %-48s %8s MiB %8s MiB\n' "into a file on the disk: encode / decode" "$encodeRss" "$decodeRss"
    peak_rss_file=$(awk -v a="$encodeRss" -v b="$decodeRss" -v c="${peak_rss_large:-0}" 'BEGIN {m = a > b ? a : b; print (m > c ? m : c)}')
  fi
  rm -f big.bin big.b64
fi

# ---- the desktop program ----
if [[ -n $desktop ]]; then
  echo "the desktop program's job list, offscreen"
  XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$dir} QT_QPA_PLATFORM=offscreen "$desktop" "$dir" | sed 's/^/  /'
fi

# ---- the targets ----
# target NAME LIMIT: the row's ratio beside its limit.
target() {
  local value=${ratio_of[$1]:-}
  [[ -n $value ]] || return 0
  printf '  %-50s %6s  at most %-5s %s\n' "$1" "$value" "$2" \
    "$(awk -v v="$value" -v l="$2" 'BEGIN {print v <= l ? "met" : "missed"}')"
}
echo "targets: x the floor (x base64 for small files), load average $(loadavg)"
for ((n = 0; n < ${#layouts[@]}; n++)); do
  IFS=: read -r file options label <<<"${layouts[n]}"
  target "encode ${label% (*}" 0.90
done
target "encode $large MiB" 0.90
for ((n = 0; n < ${#layouts[@]}; n++)); do
  IFS=: read -r file options label <<<"${layouts[n]}"
  case $file in
    lf50.b64 | stray.b64 | cr76.b64) target "decode $label" 1.10 ;;
    *) target "decode $label" 0.95 ;;
  esac
done
target "decode $large MiB" 0.95
target "disk encode" 1.0
target "disk decode" 1.0
target "busy encode" 1.4
target "busy decode" 1.4
target "one 4 KiB encode" 0.9
target "one 4 KiB decode" 0.9
target "1000 x 4 KiB encode" 0.9
target "1000 x 4 KiB decode" 0.9
if [[ -n ${callsKestravo:-} ]]; then
  printf '  %-50s %6s  at most %-5s %s\n' "system calls, one 4 KiB encode" "$callsKestravo" 130 \
    "$(awk -v v="$callsKestravo" 'BEGIN {print v <= 130 ? "met" : "missed"}')"
fi
if [[ -n ${peak_rss_file:-} ]]; then
  printf '  %-50s %6s  at most %-5s %s\n' "peak RSS into a file (MiB)" "$peak_rss_file" 16 \
    "$(awk -v v="$peak_rss_file" 'BEGIN {print v <= 16 ? "met" : "missed"}')"
fi
if [[ -n $before ]]; then
  for key in "${!cpu_of_target[@]}"; do
    [[ -n ${old_cpu_of_target[$key]:-} ]] || continue
    printf '  %-50s %6s  at most %-5s %s\n' "CPU time x before, $key" \
      "$(ratio "${cpu_of_target[$key]}" "${old_cpu_of_target[$key]}")" 2 \
      "$(awk -v a="${cpu_of_target[$key]}" -v b="${old_cpu_of_target[$key]}" 'BEGIN {print a <= 2 * b ? "met" : "missed"}')"
  done
fi
echo "beside the other tools: encode $(ratio "$kestravoEncode" "$cpEncode") x cp, $(ratio "$base64Encode" "$kestravoEncode") x faster than base64 -w 76; decode $(ratio "$kestravoDecode" "$cpDecode") x cp, $(ratio "$base64Decode" "$kestravoDecode") x faster than base64 -d -i"
if ((failures > 0)); then
  echo "compare.sh: $failures conversions were not exact" >&2
  exit 1
fi
echo "every conversion checked: exact"
