# Sourced by the benchmark scripts, from the repository's root: Release builds, and the inputs of
# the whole-process comparisons. Messages go to standard error, so that a script's standard
# output holds only its tables.

bench_build=$PWD/build-bench

# Builds TARGET... of the programs without windows (Release) in build-bench.
build_bench_targets() {
  echo "== building $* (Release) in $bench_build" >&2
  cmake -S . -B "$bench_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMEN_BENCH=ON \
    -DLUMEN_GUI=OFF -DLUMEN_TESTS=OFF >/dev/null
  cmake --build "$bench_build" -j 2 --target "$@" >/dev/null
}

# The style sheets of npm packages at exact versions, and the two bundlers, installed into
# ${XDG_CACHE_HOME:-~/.cache}/lumenframe-bench (outside the repository), with the CSS parser
# css-tree that bench/structure-check checks outputs with. Sets cache, esbuild, lightningcss,
# csstree (its folder) and sources (the six sheets).
prepare_npm_inputs() {
  cache=${XDG_CACHE_HOME:-$HOME/.cache}/lumenframe-bench
  mkdir -p "$cache/npm"
  local package_json='{
  "name": "lumenframe-bench-inputs",
  "private": true,
  "dependencies": {
    "@fortawesome/fontawesome-free": "7.3.1",
    "animate.css": "4.1.1",
    "bootstrap": "5.3.8",
    "bulma": "1.0.4",
    "css-tree": "3.2.1",
    "esbuild": "0.28.2",
    "foundation-sites": "6.9.0",
    "lightningcss-cli": "1.33.0",
    "normalize.css": "8.0.1"
  }
}'
  if [ ! -d "$cache/npm/node_modules" ] ||
    [ "$(cat "$cache/npm/package.json" 2>/dev/null)" != "$package_json" ]; then
    echo "== installing the pinned npm packages into $cache/npm" >&2
    printf '%s\n' "$package_json" >"$cache/npm/package.json"
    (cd "$cache/npm" && npm install --no-audit --no-fund --loglevel=error >&2)
  fi
  local modules=$cache/npm/node_modules
  esbuild=$modules/.bin/esbuild
  lightningcss=$modules/.bin/lightningcss
  lightningcss_version=$(node -p "require('$modules/lightningcss-cli/package.json').version")
  csstree=$modules/css-tree
  sources=(
    "$modules/bootstrap/dist/css/bootstrap.css"
    "$modules/bulma/css/bulma.css"
    "$modules/foundation-sites/dist/css/foundation.css"
    "$modules/normalize.css/normalize.css"
    "$modules/animate.css/animate.css"
    "$modules/@fortawesome/fontawesome-free/css/all.css"
  )
}

# The corpus of 20 files (about 50 MB) made from the six sheets by make-corpus, in
# $cache/corpus. Needs prepare_npm_inputs and the make-corpus target. Sets corpus (the files).
make_bench_corpus() {
  echo "== making the corpus in $cache/corpus" >&2
  mkdir -p "$cache/corpus/out"
  rm -f "$cache"/corpus/file*.css
  "$bench_build/bench/make-corpus" "$cache/corpus" 50000000 20 "${sources[@]}" \
    >"$cache/corpus/files.txt"
  corpus=("$cache"/corpus/file*.css)
}

bytes_of() { stat -c %s "$@" | awk '{s += $1} END {print s}'; }

load_line() {
  echo "Load average before the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
}
