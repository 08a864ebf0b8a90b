# SPDX-License-Identifier: MIT
# Thin wrapper over the CMake presets.
.PHONY: all build program demo demo-mm test deps deps-build asan lint format format-check clean \
	install fuzz-build fuzz bench windows deb

JOBS ?= $(shell nproc)

all: build

# What the programs need to build (CMake, Ninja, a compiler, libtinfo) ...
deps-build:
	@bash scripts/install-deps.sh build

# ... and what make test needs on top (the test, fuzz and Windows tools).
deps:
	@bash scripts/install-deps.sh test

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

# The programs alone, without the test suite or its tools.
program: deps-build
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS) --target parrotly parrotly-where parrotly-edit parrotly-mm parrotly-mail

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

demo: program
	@bash scripts/demo.sh

# The real MultiMail on the sample packet (examples/PERCH.QWK), with
# parrotly-mm as its editor, in a private $$MMAIL under build/.
demo-mm: program
	@bash scripts/install-deps.sh build multimail
	@bash scripts/demo-mm.sh

test: build asan fuzz-build windows
	@bash scripts/windows.sh wine
	ctest --preset default -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	ctest --preset fuzz -j $(JOBS)
	@bash scripts/windows.sh test $(JOBS)

# parrotly.exe for Windows (mingw-w64, static) and its install layout in
# build/windows/Parrotly/; make test runs its tests under Wine.
windows: deps
	@bash scripts/windows.sh build $(JOBS)

# The libFuzzer targets (clang); make test gives each a short run.
fuzz-build: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

# A longer search, FUZZ_SECONDS per target; what it finds stays in build/fuzz/long.
FUZZ_SECONDS ?= 120
fuzz: fuzz-build
	@set -e; for t in build/fuzz/fuzz/*_fuzz; do \
	  n=$$(basename $$t _fuzz); echo "== $$n"; \
	  bash fuzz/run.sh long $$t fuzz/corpus/$$n build/fuzz/long/$$n $(FUZZ_SECONDS); \
	done

# Speed and size figures of this machine, as one table.
bench: program
	@cmake --build --preset default -j $(JOBS) --target parrotly_bench
	@bash bench/bench.sh

# Static checks (clang-tidy, cppcheck); not part of make test, but CI fails
# on a finding.
lint: build
	@bash scripts/install-deps.sh test clang-tidy cppcheck
	@bash scripts/lint.sh

# The root .clang-format over every C++ file: format-check fails on a file it
# would change (as CI does), format changes them in place.
format-check:
	@bash scripts/install-deps.sh build clang-format
	@bash scripts/format.sh check

format:
	@bash scripts/install-deps.sh build clang-format
	@bash scripts/format.sh fix

install: program
	cmake --install build $(if $(PREFIX),--prefix $(PREFIX))

# The Debian package, build/deb/parrotly_VERSION_ARCH.deb, checked by lintian.
deb:
	@bash scripts/install-deps.sh deb
	@bash scripts/deb.sh

clean:
	rm -rf build
