"""Shared by the Python tests that run korva and read what it writes with the gemmi module of
the Debian package python3-gemmi."""
import os
import subprocess
import sys

SKIP = 77


def gemmi_or_skip():
    """The gemmi module, or None after a skip message. The Debian package installs the module
    for the system's interpreter, which this process then becomes."""
    try:
        import gemmi
        return gemmi
    except ImportError:
        system = "/usr/bin/python3"
        if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system):
            os.execv(system, [system] + sys.argv)
        print("skipped: the PDB reader gemmi (python3-gemmi) is not installed")
        return None


def run_korva(korva, src, lines, cwd):
    """Runs korva on the statements in the directory cwd; the completed process, or None after
    printing its output when it failed or reported an error."""
    env = dict(os.environ, KORVALIB=os.path.join(src, "data"),
               OMPI_MCA_pml="ob1", OMPI_MCA_ess_singleton_isolated="1",
               ASAN_OPTIONS="detect_leaks=0")
    run = subprocess.run([korva], input="\n".join(lines + ["quit", ""]), text=True, cwd=cwd,
                         env=env, capture_output=True, timeout=600)
    if run.returncode != 0 or "ERROR" in run.stdout:
        print(run.stdout, run.stderr)
        print("korva failed")
        return None
    return run
