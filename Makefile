# The two commands of the README: `make run` and `make test`. Both install what is missing,
# configure and build incrementally first.
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

PREFIX ?= $(HOME)/.local

.PHONY: setup configure build run test install fuzz clean

setup:
	@bash tools/setup.sh

configure: setup
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	@cmake --build $(BUILD)

run: build
	@bash tools/run.sh $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure

# The game folder under $(PREFIX)/lib/zivi, launchers in $(PREFIX)/bin, desktop entries, icons, the
# record files' MIME type and AppStream data under $(PREFIX)/share (README: "Installing").
install: build
	@cmake --install $(BUILD) --prefix "$(PREFIX)"

fuzz: setup
	@bash tools/fuzz.sh

clean:
	rm -rf $(BUILD)
