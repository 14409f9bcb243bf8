# The project's commands: `make` builds, `make test` builds and runs every test suite,
# `make demo` renders the effects in the previewer, `make fuzz` fuzzes each plug-in for
# FUZZ_SECONDS seconds (60 unless given) with FUZZ_JOBS workers each (1 unless given),
# `make release` writes the Windows kit, dist/release/fx-kit-win32-VERSION.zip.
PRESETS := native asan win32 fuzz wasm
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
FUZZ_TARGETS := $(addprefix build/fuzz/bin/fuzz_,fallpetal agedfilm scene command_check)
VERSION := $(shell head -n 1 VERSION)
RELEASE_ZIP := dist/release/fx-kit-win32-$(VERSION).zip

.PHONY: all build test demo bench bench-runs fuzz release bootstrap clean web web-modules studio test-web bench-web $(addprefix build-,$(PRESETS))

all: build dist

bootstrap:
	@scripts/bootstrap

build: $(addprefix build-,native win32)

$(addprefix build-,$(PRESETS)): build-%: bootstrap
	@cmake --preset $* >/dev/null
	@cmake --build --preset $* -j $(JOBS)

dist: build
	@mkdir -p dist/win32 dist/linux-x86_64
	@cp build/win32/bin/fallpetal.dll build/win32/bin/agedfilm.dll build/win32/bin/fxpreview.exe dist/win32/
	@cp build/native/bin/libfallpetal.so build/native/bin/libagedfilm.so dist/linux-x86_64/
	@echo "deliverables in dist/: $$(cd dist && echo win32/* linux-x86_64/*.so)"

# Every suite in turn, the fast native ones first, each built just before it runs; a suite
# that fails does not stop the rest. The run ends with one line per suite and a total, and
# fails when any suite failed. `make test SUITES="native studio"` runs only those.
SUITES ?= native asan fuzz win32 wasm studio kit
test: bootstrap
	@JOBS=$(JOBS) scripts/run-suites $(SUITES)

# The kit takes the studio page when this Makefile has a web target that builds it; without
# one the kit goes out without the page, which its README.txt then does not list.
release: all
	@studio=; if $(MAKE) -f $(firstword $(MAKEFILE_LIST)) -n web >/dev/null 2>&1; then \
	  $(MAKE) -f $(firstword $(MAKEFILE_LIST)) web || exit 1; studio=dist/web/studio.html; \
	else echo "release: no web target here, so no studio page in the kit"; fi; \
	scripts/make-release $${studio:+--studio "$$studio"}

fuzz: build-fuzz
	@FUZZ_JOBS=$(FUZZ_JOBS) tests/fuzz/run-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# Benchmarks: medians of repeated runs, cases interleaved, each printed against its baseline
# (memcpy of the same frame, the empty field) measured in the same run; then the same film
# cases in the 32-bit Windows build under Wine; then the Draw cases of the WebAssembly build
# under Node.js against the same program built natively. Measurements only: a missed target
# is printed, never an error. bench/compare-peers.sh compares agedfilm with ffmpeg.
BENCH_FLAGS ?= --benchmark_repetitions=15 --benchmark_min_time=0.05 \
               --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
bench: build-native build-win32 build-wasm
	@set -e; for suite in film_bench petal_bench; do \
	  echo "== $$suite"; FX_PLUGIN_DIR=$(CURDIR)/build/native/bin build/native/bin/$$suite $(BENCH_FLAGS); done
	@echo "== film_bench_win32 (32-bit Windows build, under Wine)"
	@scripts/run-under-wine $(CURDIR)/build/win32/bin/film_bench_win32.exe || [ $$? = 77 ]
	@echo "== draw_timing (WebAssembly build under Node.js against the native build)"
	@bench/wasm-ratio build/native/bin/draw_timing build/wasm/bin/draw_timing.js
	@echo "== reach_tick (native, then the WebAssembly build under Node.js)"
	@build/native/bin/reach_tick
	@scripts/run-under-node build/wasm/bin/reach_tick.js

# The same suites BENCH_RUNS times back to back, pinned to BENCH_CPU (unless given, the CPU
# that has served the fewest interrupts), with each suite's start, load average and measured
# memory stream; outputs in build/bench-runs. docs/performance.md's figures come from such runs.
BENCH_RUNS ?= 3
bench-runs: build-native build-win32 build-wasm
	@bench/repeat-runs $(BENCH_RUNS) $(BENCH_CPU)

# The effect studio: dist/web/studio.html, one self-contained page (both plug-in modules and
# the scripts inlined) that works from a file address; `make studio` serves dist/web on
# 127.0.0.1 only, port STUDIO_PORT. The browser tests drive Debian's Chromium.
STUDIO_PORT ?= 8000
web-modules: bootstrap
	@cmake --preset wasm >/dev/null
	@cmake --build --preset wasm -j $(JOBS) --target fallpetal_single agedfilm_single

web: web-modules
	@node web/build.mjs

studio: web
	@echo "studio: http://127.0.0.1:$(STUDIO_PORT)/studio.html (Ctrl+C stops it)"
	@cd dist/web && python3 -m http.server --bind 127.0.0.1 $(STUDIO_PORT)

test-web: bootstrap
	@JOBS=$(JOBS) scripts/run-suites studio

bench-web: web
	@node web/bench/bench-studio.mjs

# Renders the built-in scenes of both effects: out/fallpetal.webp and out/agedfilm.webp.
demo: all
	@build/native/bin/fxpreview

clean:
	rm -rf build dist out
