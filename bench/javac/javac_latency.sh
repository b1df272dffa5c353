#!/usr/bin/env bash
# Cold compile latency of corvane-javac on a generated 10-class program:
# every run is a fresh JVM compiling all ten sources (class files removed
# before each run), as the IDE's Compile command does. As a baseline in the
# same session it also times the bare Eclipse batch compiler on the same
# sources without the front end's JVM options and class data sharing archive.
#
# usage: javac_latency.sh BIN_DIR [RUNS]      (BIN_DIR: build/bin)
set -euo pipefail
bin=${1:?usage: javac_latency.sh BIN_DIR [RUNS]}
runs=${2:-10}
javac="$bin/corvane-javac"
lib="$bin/lib"
ecj_jar=$(sed -n 's/^cp="\(.*\):\$here.*/\1/p' "$javac")
java=$(sed -n 's/^java="\(.*\)"$/\1/p' "$javac")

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

measure() { # label command...
  local label=$1; shift
  local times=()
  for ((r = 0; r < runs; r++)); do
    rm -f "$work"/*.class
    local t0 t1
    t0=$(now_ms)
    "$@" >/dev/null 2>&1 || { echo "$label: compile failed" >&2; "$@" >&2 || true; exit 1; }
    t1=$(now_ms)
    times+=($((t1 - t0)))
    [ "$(ls "$work"/*.class | wc -l)" -eq 10 ] || { echo "$label: expected 10 class files" >&2; exit 1; }
  done
  local sorted
  sorted=$(printf '%s\n' "${times[@]}" | sort -n)
  local min median mean
  min=$(echo "$sorted" | head -1)
  median=$(echo "$sorted" | sed -n "$(( (runs + 1) / 2 ))p")
  mean=$(( $(printf '%s+' "${times[@]}")0 ))
  mean=$(( mean / runs ))
  printf '%-34s runs %3d  min %5d ms  median %5d ms  mean %5d ms\n' "$label" "$runs" "$min" "$median" "$mean"
  echo "$median"
}

cd "$work"
files=("$work"/*.java)
out1=$(measure "corvane-javac (10 classes)" "$javac" +E -depend -g "$work/Main.java" -classpath "$lib")
echo "$out1" | head -1
out2=$(measure "bare ecj, default JVM (baseline)" "$java" -cp "$ecj_jar" org.eclipse.jdt.internal.compiler.batch.Main \
  -source 1.3 -target 1.1 -g -nowarn -bootclasspath "$lib" -classpath "$work" "${files[@]}")
echo "$out2" | head -1
m1=$(echo "$out1" | tail -1)
m2=$(echo "$out2" | tail -1)
awk -v a="$m1" -v b="$m2" 'BEGIN { printf "ratio corvane-javac / baseline (medians): %.2f\n", a / b }'
