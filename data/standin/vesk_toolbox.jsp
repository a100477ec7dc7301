<!DOCTYPE html>
<html lang="ja">
<head><meta charset="utf-8"><title>VESK ツールボックス（スタンドイン）</title></head>
<body>
<h1>VESK ツールボックス</h1>
<p>このページはテスト用のスタンドインです。登録品番の一覧（listE）を受け取り、資料をまとめて表示します。</p>
</body>
</html>
