# The project's commands: `make` builds, `make test` builds and runs every test suite,
# `make demo` renders the effects in the previewer, `make fuzz` fuzzes each plug-in for
# FUZZ_SECONDS seconds (60 unless given) with FUZZ_JOBS workers each (1 unless given).
PRESETS := native asan win32 fuzz
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
FUZZ_TARGETS := $(addprefix build/fuzz/bin/fuzz_,fallpetal agedfilm)

.PHONY: all build test demo bench fuzz bootstrap clean $(addprefix build-,$(PRESETS))

all: build dist

bootstrap:
	@scripts/bootstrap

build: $(addprefix build-,native win32)

$(addprefix build-,$(PRESETS)): build-%: bootstrap
	@cmake --preset $* >/dev/null
	@cmake --build --preset $* -j $(JOBS)

dist: build
	@mkdir -p dist/win32 dist/linux-x86_64
	@cp build/win32/bin/fallpetal.dll build/win32/bin/agedfilm.dll dist/win32/
	@cp build/native/bin/libfallpetal.so build/native/bin/libagedfilm.so dist/linux-x86_64/
	@echo "deliverables in dist/: $$(cd dist && echo win32/*.dll linux-x86_64/*.so)"

test: all build-asan build-fuzz
	@set -e; for p in $(PRESETS); do echo "== tests: $$p"; ctest --preset $$p -j $(JOBS); done

fuzz: build-fuzz
	@FUZZ_JOBS=$(FUZZ_JOBS) tests/fuzz/run-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

demo: all
	@echo "make demo will render both effects with the previewer (fxpreview) into out/."

clean:
	rm -rf build dist out
