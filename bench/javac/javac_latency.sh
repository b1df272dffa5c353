#!/usr/bin/env bash
# Cold compile latency of corvane-javac on a generated 10-class program:
# every run is a fresh JVM compiling all ten sources (class files removed
# before each run), as the IDE's Compile command does without its resident
# compiler. As a baseline in the same session it times the bare Eclipse
# batch compiler on the same sources in a JVM started exactly as the
# launcher starts it (same flags, class path and class data sharing
# archive), so the ratio is the front end's own cost. The two commands take
# turns, run by run, so a drift of the machine's speed touches both alike.
#
# usage: javac_latency.sh BIN_DIR [RUNS]      (BIN_DIR: build/bin, relative or absolute)
set -euo pipefail
bin=${1:?usage: javac_latency.sh BIN_DIR [RUNS]}
runs=${2:-10}
bin=$(cd "$bin" && pwd)
javac="$bin/corvane-javac"
lib="$bin/lib"
# What the launcher starts: its java, class path and JVM flags.
java=$(sed -n 's/^java="\(.*\)"$/\1/p' "$javac")
ecj_jar=$(sed -n 's/^cp="\(.*\):\$here.*/\1/p' "$javac")
jvm_flags=$(sed -n 's/^jvm_flags="\(.*\)"$/\1/p' "$javac" | head -1)
[ -n "$java" ] && [ -n "$ecj_jar" ] && [ -n "$jvm_flags" ] || { echo "cannot read the launcher $javac" >&2; exit 1; }
launcher_cp="$ecj_jar:$bin/corvane-javac.jar"
archive=()
[ -f "$bin/corvane-javac.jsa" ] && archive=(-XX:SharedArchiveFile="$bin/corvane-javac.jsa")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Ten classes: a main class and nine that call each other, each with some
# fields, loops, strings and a static initialiser.
for i in 1 2 3 4 5 6 7 8 9; do
  next=$(( i % 9 + 1 ))
  cat > "$work/Part$i.java" <<JAVA
public class Part$i {
    static int[] table = new int[8];
    int value;
    String name = "part $i";

    Part$i(int v) { value = v; }

    static int fill(int seed) {
        int sum = 0;
        for (int k = 0; k < table.length; k++) {
            table[k] = seed * k + $i;
            sum += table[k];
        }
        return sum;
    }

    int step(int depth) {
        if (depth <= 0)
            return value;
        return new Part$next(value + 1).step(depth - 1) + fill(depth);
    }

    public String toString() {
        StringBuffer b = new StringBuffer(name);
        b.append(':').append(value);
        return b.toString();
    }
}
JAVA
done
cat > "$work/Main.java" <<'JAVA'
public class Main {
    public static void main() {
        Part1 p = new Part1(3);
        int r = p.step(5);
        System.out.println("result " + r + " from " + p);
        switch (r % 3) {
            case 0: System.out.println("zero"); break;
            case 1: System.out.println("one"); break;
            default: System.out.println("two");
        }
    }
}
JAVA

now_ms() { date +%s%N | cut -c1-13; }

# One timed run of a command with the class files removed before it; prints
# its milliseconds.
run_once() { # label command...
  local label=$1; shift
  rm -f "$work"/*.class
  local t0 t1
  t0=$(now_ms)
  "$@" >/dev/null 2>&1 || { echo "$label: compile failed" >&2; "$@" >&2 || true; exit 1; }
  t1=$(now_ms)
  [ "$(ls "$work"/*.class | wc -l)" -eq 10 ] || { echo "$label: expected 10 class files" >&2; exit 1; }
  echo $((t1 - t0))
}

# Prints a row of figures and leaves the median in $median.
summary() { # label times...
  local label=$1; shift
  local sorted min mean
  sorted=$(printf '%s\n' "$@" | sort -n)
  min=$(echo "$sorted" | head -1)
  median=$(echo "$sorted" | sed -n "$(( ($# + 1) / 2 ))p")
  mean=$(( ($(printf '%s+' "$@")0) / $# ))
  printf '%-36s runs %3d  min %5d ms  median %5d ms  mean %5d ms\n' "$label" "$#" "$min" "$median" "$mean"
}

cd "$work"
files=("$work"/*.java)
front=("$javac" +E -depend -g "$work/Main.java" -classpath "$lib")
# shellcheck disable=SC2206
bare=("$java" $jvm_flags "${archive[@]}" -cp "$launcher_cp" org.eclipse.jdt.internal.compiler.batch.Main
  -source 1.3 -target 1.1 -g -nowarn -bootclasspath "$lib" -classpath "$work" "${files[@]}")
# One run of each first, not counted: the files and the archive are then in the caches.
run_once front "${front[@]}" >/dev/null
run_once bare "${bare[@]}" >/dev/null
t_front=()
t_bare=()
for ((r = 0; r < runs; r++)); do
  t_front+=("$(run_once front "${front[@]}")")
  t_bare+=("$(run_once bare "${bare[@]}")")
done
summary "corvane-javac (10 classes)" "${t_front[@]}"
m1=$median
summary "bare ecj, same JVM (baseline)" "${t_bare[@]}"
m2=$median
awk -v a="$m1" -v b="$m2" 'BEGIN { printf "ratio corvane-javac / baseline (medians): %.2f\n", a / b }'
