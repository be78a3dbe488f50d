"""Builds the extension tavrel._tavrel with the project's own CMake build (the core
libraries and python/), for the interpreter that runs pip, and puts it in the package.
See pyproject.toml for the one command that installs it."""

import os
import pathlib
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        configure = ["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                     "-DTAVREL_WITH_QT=OFF", "-DTAVREL_BENCH=OFF", "-DTAVREL_TESTS=OFF", "-DTAVREL_PYTHON=ON",
                     f"-DPython3_EXECUTABLE={sys.executable}"]
        if shutil.which("ninja"):
            configure += ["-G", "Ninja"]
        subprocess.run(configure, check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 1))
        subprocess.run(["cmake", "--build", str(build), "--target", "_tavrel", "-j", jobs], check=True)
        built = sorted((build / "python" / "tavrel").glob("_tavrel*.so"))
        if not built:
            raise RuntimeError("the CMake build made no tavrel/_tavrel*.so")
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], target)


setup(
    ext_modules=[Extension("tavrel._tavrel", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    # Away from the CMake build tree in build/.
    options={"build": {"build_base": "build-pip"}},
)
