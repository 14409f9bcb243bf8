# The project's commands: `make` builds, `make test` builds and runs every test suite,
# `make demo` renders the effects in the previewer.
PRESETS := native asan win32
JOBS ?= $(shell nproc)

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

test: all build-asan
	@set -e; for p in $(PRESETS); do echo "== tests: $$p"; ctest --preset $$p -j $(JOBS); done

# Renders the built-in scenes of both effects: out/fallpetal.webp and out/agedfilm.webp.
demo: all
	@build/native/bin/fxpreview

clean:
	rm -rf build dist out
