"""The balance lab behind scripts/balance: planning and playing the games, the CSV, the report."""
