# Thin wrapper over the CMake presets.
.PHONY: all build demo test deps asan lint clean install

JOBS ?= $(shell nproc)

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

demo: build
	@bash scripts/demo.sh

test: build asan
	ctest --preset default -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# Static checks (clang-tidy, cppcheck); not part of make test.
lint: build
	@bash scripts/install-deps.sh clang-tidy cppcheck
	@bash scripts/lint.sh

install: build
	cmake --install build $(if $(PREFIX),--prefix $(PREFIX))

clean:
	rm -rf build
