# The two commands of the README, and the rest of the developer's loop.
#   make run    open the product on its bundled demo design
#   make test   build with sanitizers and run every test
#   make package  build the product alone and make its Debian package
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 600

.PHONY: run test bench fuzz soak package deps format clean

deps:
	@./scripts/install-deps

# The demo design is built once into build/demo; the dialog opens on it as the
# layout editor opens it. Without a display the demo session script runs
# headless instead and prints its transcript.
DEMO_DIR ?= build/demo
NETPROPS = ./build/release/tools/netprops/netprops
run: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target netprops netprops-qt netprops_help
	@test -f $(DEMO_DIR)/ZuzOroriDB.npr || $(NETPROPS) demo $(DEMO_DIR)
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  ./build/release/frontends/qt/netprops-qt $(DEMO_DIR)/ZuzOroriDB.npr -KTPCB --project $(DEMO_DIR)/Demo.prj; \
	else \
	  echo "make run: no display (DISPLAY and WAYLAND_DISPLAY are unset); running examples/demo.script headless"; \
	  rm -rf build/demo-script && mkdir -p build/demo-script && cd build/demo-script && \
	  ../../$(NETPROPS) import ../../examples/small-design.json design && \
	  ../../$(NETPROPS) script ../../examples/demo.script; \
	fi

test: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	./scripts/run-fuzzers 3
	ctest --preset dev -j $(JOBS)

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	./scripts/run-benchmarks

# The .deb of the product (build/package/netprops_VERSION_ARCH.deb), from a
# build of its own: optimised, installed under /usr, no tests or benchmarks.
package: deps
	cmake --preset package
	cmake --build --preset package -j $(JOBS)
	cd build/package && cpack
	@ls build/package/*.deb

fuzz: deps
	./scripts/run-fuzzers $(FUZZ_SECONDS)

# The long kill campaign (not part of `make test`): SOAK_RUNS kill -9 runs at
# random moments for each file the product writes; fails on any corrupt file.
SOAK_RUNS ?= 1000
soak: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target soak_kill
	./build/release/soak/soak_kill $(SOAK_RUNS)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format-16 -i

clean:
	rm -rf build
