#!/usr/bin/env bash
# Builds generation, sounds and their tests a second time for a CPU with fused multiply-add
# (x86-64-v3, the build preset "fma") and checks that nothing moved: the golden record of levels,
# the unit tests of recipe, shapes, missions, daily level and synthesis, and every sound of
# tarvane-sfx byte for byte against an x86-64 build's (the dev build's unless told). Run by
# scripts/test.sh after the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=${1:-OFF}
# The x86-64 build whose sounds are the reference (scripts/test.sh passes the sanitizer build).
reference=${2:-build/dev}
jobs=$(nproc)

# x86-64-v3 = AVX2, FMA, BMI1/2, F16C, LZCNT, MOVBE, XSAVE.
for flag in avx2 fma bmi1 bmi2 f16c abm movbe xsave; do
  if ! grep -qw "$flag" /proc/cpuinfo; then
    echo "SKIPPED: FMA build check — this CPU lacks '$flag' (x86-64-v3), its programs could not run here"
    exit 0
  fi
done

cmake --preset fma -DTARVANE_WERROR="$werror" >/dev/null
cmake --build --preset fma -j "$jobs"
ctest --preset fma -j "$jobs" -L unit
ctest --preset fma -j "$jobs" -R LongGoldenLevels

source scripts/await-build.sh
AwaitBuild
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir "$out/reference" "$out/fma"
"$reference/tarvane-sfx" "$out/reference" >/dev/null
build/fma/tarvane-sfx "$out/fma" >/dev/null
if ! diff -r "$out/reference" "$out/fma"; then
  echo "FAILED: tarvane-sfx of the FMA build differs from $reference's" >&2
  exit 1
fi
echo "fma: golden levels, unit tests and $(ls "$out/fma" | wc -l) sounds identical to $reference's"
