"""The pictures of assets/, each drawn from code alone (tools/make_assets.py)."""
