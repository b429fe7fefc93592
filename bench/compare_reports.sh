#!/usr/bin/env bash
# Compares the reports of every program between two builds, byte for byte,
# on the generated company of 10,000 customers (or the size given):
#
#   bench/compare_reports.sh BASE [BUILD] [CUSTOMERS]
#
# BASE is a git revision (built here, optimised, in a worktree of its own
# under the system's temporary directory) or an existing build directory;
# BUILD is the build directory to compare (default build-bench, built
# first). The report benchmarks of BUILD run every report at that company
# size twice, once with the executables, tools and installation sources of
# BASE and once with their own (AR_BENCH_BUILD, AR_BENCH_SOURCE), keeping
# each report file (AR_BENCH_KEEP_REPORTS, bench/report_runs.h): every
# program that has a report benchmark is compared. Each build makes its
# company with its own generator, so the companies' data files are
# compared too. Exits 0 when everything is the same, 1 when anything
# differs (the differing files are named), 2 on a usage or build failure.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
base="${1:-}"
build="${2:-$ROOT/build-bench}"
customers="${3:-10000}"
[ -n "$base" ] || { echo "usage: bench/compare_reports.sh BASE [BUILD] [CUSTOMERS]" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# An optimised build of the given targets (all without any).
build_dir() { # source build [targets...]
  local source="$1" dir="$2"
  shift 2
  cmake -S "$source" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$dir" -j "${AR_JOBS:-8}" ${1:+--target "$@"} >/dev/null
}

if [ -d "$base" ]; then
  base_build="$(cd "$base" && pwd)"
  base_source="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$base_build/CMakeCache.txt")"
else
  base_source="$work/base-tree"
  git -C "$ROOT" worktree add --detach "$base_source" "$base" >/dev/null
  trap 'git -C "$ROOT" worktree remove --force "$base_source"; rm -rf "$work"' EXIT
  base_build="$base_source/build"
  echo "compare: building $base"
  build_dir "$base_source" "$base_build" VNAR0002 VNAR0402 VNAR0502 VARON UTIL0002 DODIVA ardemo arinstall ||
    { echo "compare: $base does not build" >&2; exit 2; }
fi
echo "compare: building $build"
build_dir "$ROOT" "$build" || { echo "compare: $build does not build" >&2; exit 2; }

# Every report benchmark at the company size with the programs of a build,
# its reports kept.
run_reports() { # program-build program-source keep-directory
  mkdir -p "$3"
  for bench in "$build"/bin/*_bench; do
    case "$(basename "$bench")" in data_bench|format_bench|invoice_view_bench) continue ;; esac
    AR_BENCH_BUILD="$1" AR_BENCH_SOURCE="$2" AR_BENCH_KEEP_REPORTS="$3" \
      "$bench" --benchmark_filter="/$customers/" >"$3/$(basename "$bench").log" 2>&1 ||
      echo "compare: $(basename "$bench") failed with the programs of $1 (see its log)" >&2
  done
}

echo "compare: reports of the base's programs"
run_reports "$base_build" "$base_source" "$work/base"
echo "compare: reports of the programs of $build"
run_reports "$build" "$ROOT" "$work/new"

status=0
reports=0
for file in "$work"/base/*.TXT; do
  [ -e "$file" ] || continue
  name="$(basename "$file")"
  reports=$((reports + 1))
  if ! cmp -s "$file" "$work/new/$name"; then
    echo "differs: $name"
    status=1
  fi
done
for file in "$work"/new/*.TXT; do
  [ -e "$file" ] || continue
  [ -e "$work/base/$(basename "$file")" ] || { echo "only in $build: $(basename "$file")"; status=1; }
done
for data in "$base_build/bench-companies/$customers/DATA"/*; do
  name="$(basename "$data")"
  cmp -s "$data" "$build/bench-companies/$customers/DATA/$name" || { echo "company file differs: $name"; status=1; }
done
[ $reports -gt 0 ] || { echo "compare: no reports were made" >&2; exit 2; }
[ $status -eq 0 ] && echo "compare: all $reports reports and the company's data files are the same"
exit $status
