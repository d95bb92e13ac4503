# The two commands of the README, and the rest of the developer's loop.
#   make run    open the product on its bundled demo design
#   make test   build with sanitizers and run every test
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 600

.PHONY: run test bench fuzz deps format clean

deps:
	@./scripts/install-deps

run: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	./build/release/tools/netprops/netprops --help

test: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	./scripts/run-fuzzers 3
	ctest --preset dev -j $(JOBS)

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	./scripts/run-benchmarks

fuzz: deps
	./scripts/run-fuzzers $(FUZZ_SECONDS)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
