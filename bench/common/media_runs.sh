# Sourced by the media benchmarks' run scripts: their run loop, timings and medians.
# The ratio compares processor time (user + system, ours counting its tool runs), which other work
# on a shared machine does not inflate; wall time is printed too.

# The median of the numbers given.
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# "wall_ms cpu_ms" of a command or shell function (its output is dropped).
timed() {
  local r u s
  TIMEFORMAT='%R %U %S'
  read -r r u s < <({ time "$@" >/dev/null; } 2>&1 | tail -n 1)
  awk -v r="$r" -v u="$u" -v s="$s" 'BEGIN {printf "%d %d\n", r * 1000, (u + s) * 1000}'
}

# Alternates RUNS runs of ours and of the peer and prints each run, the medians and the ratios.
#   ours: a command printing "wall_ms cpu_ms" of its run; peer: a command or function, timed here.
#   Labels name both sides in the lines printed; target is the ratio's bound.
# media_runs <runs> <ours label> <peer label> <ratio name> <target> <ours command> -- <peer command>
media_runs() {
  local runs="$1" ours_label="$2" peer_label="$3" ratio_name="$4" target="$5"
  shift 5
  local ours_cmd=() peer_cmd=()
  while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
    ours_cmd+=("$1")
    shift
  done
  shift
  peer_cmd=("$@")
  local ours_wall=() ours_cpu=() peer_wall=() peer_cpu=() ow oc pw pc i
  for i in $(seq "$runs"); do
    read -r ow oc < <("${ours_cmd[@]}")
    read -r pw pc < <(timed "${peer_cmd[@]}")
    ours_wall+=("$ow")
    ours_cpu+=("$oc")
    peer_wall+=("$pw")
    peer_cpu+=("$pc")
    echo "run $i: $ours_label $ow ms wall, $oc ms cpu; $peer_label $pw ms wall, $pc ms cpu"
  done
  ow="$(median "${ours_wall[@]}")"
  oc="$(median "${ours_cpu[@]}")"
  pw="$(median "${peer_wall[@]}")"
  pc="$(median "${peer_cpu[@]}")"
  echo "$ours_label median: $ow ms wall, $oc ms cpu"
  echo "$peer_label median: $pw ms wall, $pc ms cpu"
  awk -v o="$ow" -v p="$pw" -v n="$ratio_name" 'BEGIN {printf "wall-time ratio %s: %.3f\n", n, o/p}'
  awk -v o="$oc" -v p="$pc" -v n="$ratio_name" -v t="$target" \
    'BEGIN {printf "ratio %s: %.3f (target <= %s)\n", n, o/p, t}'
}
